"""tablewright: the tables of PDF documents as Python values, or as spreadsheets.

    import tablewright

    tables = tablewright.read_pdf("report.pdf", pages="1-3")
    tables[0].cells          # [["Region", "Q1", ...], ["North", 1234.5, ...], ...]
    tables[0].to_pandas()    # a DataFrame
    tablewright.convert("report.pdf", "out/report.xlsx")

The conversion is the command-line tool's (`tablewright`): the same options with the same
values, the same files written and the same messages.
"""

import os
import tempfile

from .errors import ConversionError, PagesMissingWarning, PasswordError, TablewrightError
from .table import Table
from . import _core

__all__ = ["read_pdf", "convert", "Table", "TablewrightError", "PasswordError",
           "ConversionError", "PagesMissingWarning"]
__version__ = _core.version

# The PDF core's configuration, installed beside this package: where its character maps are.
_core.initialize(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Resources.bundle",
                              "KSPDFParser.bundle", "PDFCMap", "cmapfile"))

# Options taking a text, then options taking a whole number; each is the command line's
# option of the same name (page_time_limit is --page-time-limit).
_TEXT_OPTIONS = ("style", "thousands", "overlap")
_NUMBER_OPTIONS = ("threads", "page_time_limit")


def read_pdf(path, pages="all", password=None, sheets="per-page", progress=None, **options):
    """Converts the pages of a PDF document and returns their tables.

    Args:
        path: the PDF file.
        pages: "all", a range such as "1-3,5", or a list of page numbers from 1.
        password: the document's password, if it needs one.
        sheets: "per-page" gives one Table per page, in page order; "rows" or "columns" one
            Table of all pages, one below the other or side by side.
        progress: called as progress(pages_done, total) each time pages are done.
        style: "keep" (default: the page's rows and columns, gaps included), "data" (the
            data structure only) or "uniform" (every cell as text).
        thousands: the thousands separator of numbers: "auto" (default), "comma", "dot",
            "space" or "apostrophe".
        overlap: text overlapping on a line: "auto" (default), "merge" or "split".
        threads: pages converted at once, 1 to 16 (default: the number of cores).
        page_time_limit: seconds after which a page is stopped and fails (default 120).

    Returns a list of Table.

    Pages that cannot be read or converted do not stop the others: their tables are left
    out and a PagesMissingWarning names them and why (its `pages` lists them).

    Raises FileNotFoundError (IsADirectoryError for a folder), PasswordError,
    ConversionError (failed_pages names the pages when none could be converted), ValueError for a page range or option value that cannot be used, TypeError for
    an argument of the wrong type. An exception raised while the document is converted
    (KeyboardInterrupt on Ctrl-C, or one raised by `progress`) stops the conversion and is
    raised again once it has stopped.
    """
    source = _source(path)
    arguments = _arguments(pages, sheets, options)
    with tempfile.TemporaryDirectory(prefix="tablewright-") as scratch:
        found = _core.read_tables(source, arguments, _password(password),
                                  os.path.join(scratch, "tables.csv"), _progress(progress))
    merged = sheets != "per-page"
    return [Table(t["pages"], t["cells"], t["formats"], t["merged"], merged_sheet=merged)
            for t in found]


def convert(path, output=None, format=None, pages="all", password=None, sheets="per-page",
            overwrite=False, progress=None, **options):
    """Converts a PDF document into a workbook (.xlsx), a folder of CSV sheets (.csv) or a
    folder of Unicode text sheets (.txt),
    exactly as the command line `tablewright -o OUTPUT --format FORMAT PATH` does, and
    returns the path written.

    `output` is a folder for the result (made when missing; default: the current folder),
    where it is named after the PDF file, or the result's own name ending in .xlsx, .csv
    or .txt. An existing result is not replaced unless `overwrite` is true: the result takes
    the first free name, "name (2).xlsx", ... when it moves into place. `format` is "xlsx",
    "csv" or "txt" (default: the output name's, else "xlsx"). The other
    arguments, the exceptions and the warning are those of read_pdf; after any failure or
    interruption nothing is left at the output path.
    """
    source = _source(path)
    arguments = _arguments(pages, sheets, options)
    if output is not None:
        arguments.append("--output=" + _text(output, "output"))
    if format is not None:
        arguments.append("--format=" + _text(format, "format"))
    if overwrite:
        arguments.append("--overwrite")
    return _core.convert(source, arguments, _password(password), _progress(progress))


def _text(value, name):
    if isinstance(value, os.PathLike):
        value = os.fspath(value)
    if isinstance(value, bytes):
        value = os.fsdecode(value)
    if not isinstance(value, str):
        raise TypeError("%s must be a str, not %s" % (name, type(value).__name__))
    return value


def _source(path):
    return _text(path, "path")


def _password(password):
    if password is None:
        return ""
    if not isinstance(password, str):
        raise TypeError("password must be a str, not %s" % type(password).__name__)
    return password


def _progress(progress):
    if progress is not None and not callable(progress):
        raise TypeError("progress must be callable")
    return progress


def _page_number(page):
    if isinstance(page, bool) or not isinstance(page, int):
        raise TypeError("pages must hold page numbers (int), not %s" % type(page).__name__)
    if page < 1:
        raise ValueError("pages: %d is not a page number (pages count from 1)" % page)
    return str(page)


def _arguments(pages, sheets, options):
    """The command-line options for the arguments of read_pdf and convert."""
    arguments = []
    if isinstance(pages, int) and not isinstance(pages, bool):
        pages = [pages]
    if isinstance(pages, str):
        if pages != "all":
            arguments.append("--pages=" + pages)
    elif pages is not None:
        try:
            numbers = list(pages)
        except TypeError:
            raise TypeError("pages must be \"all\", a range such as \"1-3,5\" or a list of "
                            "page numbers, not %s" % type(pages).__name__) from None
        if not numbers:
            raise ValueError("pages: no page given")
        arguments.append("--pages=" + ",".join(_page_number(p) for p in numbers))
    arguments.append("--sheets=" + _text(sheets, "sheets"))
    for name, value in options.items():
        if name in _TEXT_OPTIONS:
            arguments.append("--%s=%s" % (name, _text(value, name)))
        elif name in _NUMBER_OPTIONS:
            if isinstance(value, bool) or not isinstance(value, int):
                raise TypeError("%s must be an int, not %s" % (name, type(value).__name__))
            arguments.append("--%s=%d" % (name.replace("_", "-"), value))
        else:
            raise TypeError("unexpected option %r (options: %s)" % (
                name, ", ".join(_TEXT_OPTIONS + _NUMBER_OPTIONS)))
    return arguments
