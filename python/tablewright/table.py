"""Table: one sheet of a converted PDF document, as Python values."""

import io
import os


class Table:
    """One sheet as the converter built it: a page, or all pages merged into one sheet.

    Attributes:
        page: the PDF page number (from 1) the sheet shows; None for a merged sheet.
        pages: the PDF page numbers the sheet shows, in sheet order.
        n_rows, n_cols: the size of the sheet, from cell A1 to its last row and column.
        cells: n_rows lists of n_cols values: str for text, int or float for numbers the
            converter recognised (a percentage is its fraction: "12.5%" is 0.125),
            None for an empty cell.
        formats: the same grid of number format codes ("General", "#,##0.00", "0.0%",
            ...) of the number cells; None for text and empty cells.
        merged: the merged ranges as (first_row, first_col, last_row, last_col), 0-based
            and inclusive.
    """

    def __init__(self, pages, cells, formats, merged, merged_sheet=False):
        self.pages = tuple(pages)
        self.page = None if merged_sheet or len(self.pages) != 1 else self.pages[0]
        self.cells = cells
        self.formats = formats
        self.merged = [tuple(r) for r in merged]
        self.n_rows = len(cells)
        self.n_cols = len(cells[0]) if cells else 0

    def __repr__(self):
        where = "page %d" % self.page if self.page is not None else "pages %s" % (
            ",".join(str(p) for p in self.pages) or "none")
        return "<Table %s: %d rows x %d columns>" % (where, self.n_rows, self.n_cols)

    def to_list(self):
        """The cells as a new list of row lists."""
        return [list(row) for row in self.cells]

    def to_pandas(self, header=False):
        """The cells as a pandas DataFrame.

        With header=True the first row gives the column names; otherwise the columns are
        numbered from 0. Text stays str, numbers int or float, empty cells None (NaN in a
        column of numbers only).
        """
        import pandas

        if header and self.cells:
            return pandas.DataFrame(self.to_list()[1:], columns=list(self.cells[0]))
        return pandas.DataFrame(self.to_list(), columns=range(self.n_cols))

    def to_csv(self, path=None):
        """Writes the cells as CSV (RFC 4180: commas, CRLF line ends, fields quoted when they
        hold a comma, a double quote or a line end) in UTF-8 to `path` (a path or a text
        file object); without a path, returns the text. Numbers are written as Python
        writes them (1234.5, 0.125), empty cells as empty fields.
        """
        text = "".join(",".join(_csv_field(v) for v in row) + "\r\n" for row in self.cells)
        if path is None:
            return text
        if hasattr(path, "write"):
            path.write(text)
            return None
        with io.open(os.fspath(path), "w", encoding="utf-8", newline="") as out:
            out.write(text)
        return None


def _csv_field(value):
    if value is None:
        return ""
    text = repr(value) if isinstance(value, float) else str(value)
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text
