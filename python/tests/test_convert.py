"""convert end to end: the files the command line writes, and the tables read_pdf reads
from the same documents."""

import glob
import os
import re
import subprocess
import unittest
import warnings
import zipfile

import openpyxl

import pdfs
import tablewright
from support import ScratchTestCase


def run_cli(*arguments):
    subprocess.run([pdfs.TABLEWRIGHT, "--quiet", *arguments], check=True,
                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def contents(path):
    """The parts of a workbook, or the files of a CSV folder, by name. The workbook's
    creation time is left out."""
    if os.path.isdir(path):
        found = {}
        for name in sorted(os.listdir(path)):
            with open(os.path.join(path, name), "rb") as part:
                found[name] = part.read()
        return found
    with zipfile.ZipFile(path) as package:
        return {name: re.sub(rb">\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ<", b"><", package.read(name))
                for name in package.namelist()}


class SameFilesAsTheCommandLineTest(ScratchTestCase):
    def test_every_output_kind(self):
        three = self.three_pages()
        # One thread on both sides: with several, the order of the shared strings follows
        # the order in which pages finish.
        cases = [
            ("workbook", three, {}, []),
            ("pages merged by row", three, {"sheets": "rows"}, ["--sheets", "rows"]),
            ("pages merged by column, CSV", three, {"sheets": "columns", "format": "csv"},
             ["--sheets", "columns", "--format", "csv"]),
            ("CSV per page", three, {"format": "csv", "pages": [1, 3]},
             ["--format", "csv", "--pages", "1,3"]),
            ("sample, data structure", pdfs.SAMPLE, {"style": "data", "thousands": "comma"},
             ["--style", "data", "--thousands", "comma"]),
            ("statement, uniform", os.path.join(pdfs.E2E_DATA, "statement.pdf"),
             {"style": "uniform", "overlap": "split"}, ["--style", "uniform", "--overlap", "split"]),
            ("encrypted", pdfs.ENCRYPTED, {"password": "user", "pages": "2-3"},
             ["--password", "user", "--pages", "2-3"]),
        ]
        for name, source, options, arguments in cases:
            with self.subTest(name):
                ours = self.path(name, "python")
                theirs = self.path(name, "cli")
                written = tablewright.convert(source, ours, threads=1, **options)
                run_cli("--threads", "1", "-o", theirs, *arguments, source)
                self.assertEqual(os.listdir(ours), [os.path.basename(written)])
                self.assertEqual(os.listdir(theirs), [os.path.basename(written)])
                self.assertEqual(contents(written),
                                 contents(os.path.join(theirs, os.path.basename(written))))


class OutputPathTest(ScratchTestCase):
    def test_folders_names_and_formats(self):
        source = self.three_pages()
        out = self.path("out", "deeper")
        self.assertEqual(tablewright.convert(source, out), os.path.join(out, "three.xlsx"))
        # Never overwritten.
        self.assertEqual(tablewright.convert(source, out), os.path.join(out, "three (2).xlsx"))
        self.assertEqual(tablewright.convert(source, out, format="csv"),
                         os.path.join(out, "three.csv"))
        self.assertEqual(tablewright.convert(source, self.path("named.csv")),
                         self.path("named.csv"))
        self.assertEqual(self.entries(self.path("named.csv")),
                         ["Sheet 1.csv", "Sheet 2.csv", "Sheet 3.csv"])
        self.assertTrue(zipfile.is_zipfile(self.path("out", "deeper", "three (2).xlsx")))
        self.assertEqual(self.entries(out), ["three (2).xlsx", "three.csv", "three.xlsx"])

    def test_overwrite_replaces_the_result(self):
        source = self.three_pages()
        out = self.path("out")
        first = tablewright.convert(source, out, pages=[2])
        again = tablewright.convert(source, out, overwrite=True)
        self.assertEqual((first, again), (os.path.join(out, "three.xlsx"),) * 2)
        self.assertEqual(self.entries(out), ["three.xlsx"])
        with zipfile.ZipFile(again) as package:
            sheets = [n for n in package.namelist() if n.startswith("xl/worksheets/")]
        self.assertEqual(len(sheets), 3)

    def test_the_current_folder_by_default(self):
        source = self.three_pages()
        os.mkdir(self.path("here"))
        previous = os.getcwd()
        os.chdir(self.path("here"))
        self.addCleanup(os.chdir, previous)
        self.assertEqual(tablewright.convert(source), "./three.xlsx")
        self.assertEqual(self.entries(self.path("here")), ["three.xlsx"])

    def test_an_output_that_cannot_be_used_writes_nothing(self):
        source = self.three_pages()
        with open(self.path("notes.doc"), "w") as existing:
            existing.write("mine")
        cases = [
            (self.path("result.csv"), {"format": "xlsx"},
             'output: "%s" does not end in .xlsx as format asks' % self.path("result.csv")),
            (self.path("notes.doc"), {},
             'output: "%s" names a file, not a .xlsx, .csv or .txt result (end its name with '
             '"/" for a folder)' % self.path("notes.doc")),
            (self.path("x.xlsx"), {"format": "pdf"}, 'format takes xlsx|csv|txt, not "pdf"'),
        ]
        for output, options, message in cases:
            with self.subTest(output=output, **options):
                with self.assertRaises(ValueError) as raised:
                    tablewright.convert(source, output, **options)
                self.assertEqual(str(raised.exception), message)
        self.assertEqual(self.entries(), ["notes.doc", "three.pdf"])


class TablesMatchTheWorkbookTest(ScratchTestCase):
    """What read_pdf returns is what the workbook of the same document holds."""

    def assert_same(self, table, sheet):
        self.assertGreater(table.n_rows * table.n_cols, 0)
        rows = max(table.n_rows, sheet.max_row)
        columns = max(table.n_cols, sheet.max_column)
        for r in range(rows):
            for c in range(columns):
                cell = sheet.cell(r + 1, c + 1)
                inside = r < table.n_rows and c < table.n_cols
                value = table.cells[r][c] if inside else None
                number_format = table.formats[r][c] if inside else None
                where = "%s%d" % (openpyxl.utils.get_column_letter(c + 1), r + 1)
                self.assertEqual((type(value), value), (type(cell.value), cell.value), where)
                if isinstance(value, (int, float)):
                    self.assertEqual(number_format, cell.number_format, where)
                else:
                    self.assertIsNone(number_format, where)
        self.assertEqual(sorted(table.merged), sorted(
            (m.min_row - 1, m.min_col - 1, m.max_row - 1, m.max_col - 1)
            for m in sheet.merged_cells.ranges))

    def test_documents_and_sheet_layouts(self):
        three = self.three_pages()
        cases = [(path, {}) for path in [pdfs.SAMPLE] + sorted(
            glob.glob(os.path.join(pdfs.E2E_DATA, "*.pdf")))]
        cases += [(three, {"sheets": "rows"}), (three, {"sheets": "columns"}),
                  (pdfs.SAMPLE, {"style": "data"}), (pdfs.SAMPLE, {"style": "uniform"})]
        for source, options in cases:
            with self.subTest(source=os.path.basename(source), **options):
                tables = tablewright.read_pdf(source, **options)
                output = tablewright.convert(source, self.path("workbooks"), **options)
                with warnings.catch_warnings():
                    # The workbooks name no default cell style: openpyxl says so, and reads
                    # them all the same.
                    warnings.filterwarnings("ignore", "Workbook contains no default style")
                    workbook = openpyxl.load_workbook(output)
                self.assertEqual(len(tables), len(workbook.worksheets))
                for table, sheet in zip(tables, workbook.worksheets):
                    self.assert_same(table, sheet)


if __name__ == "__main__":
    unittest.main()
