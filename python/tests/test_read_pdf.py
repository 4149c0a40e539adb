"""read_pdf end to end: real PDFs in, typed tables out."""

import io
import os
import unittest

import pdfs
import tablewright
from support import ScratchTestCase


def pairs(table):
    """(value, format) per cell."""
    return [list(zip(row, formats)) for row, formats in zip(table.cells, table.formats)]


class TypedCellsTest(ScratchTestCase):
    def test_numbers_are_int_or_float_with_their_formats_and_text_is_str(self):
        tables = tablewright.read_pdf(self.three_pages())
        self.assertEqual([t.page for t in tables], [1, 2, 3])
        for table in tables:
            with self.subTest(page=table.page):
                self.assertEqual((table.n_rows, table.n_cols), (3, 4))
                self.assertEqual(pairs(table), pdfs.page_cells(table.page))
                # Equal is not enough: 1100 == 1100.0 and True == 1.
                self.assertEqual([[type(v).__name__ for v in row] for row in table.cells], [
                    ["str", "str", "str", "str"],
                    ["str", "int", "float", "float"],
                    ["str", "int", "float", "NoneType"],
                ])
                self.assertEqual(table.merged, [])

    def test_the_sample_report(self):
        table, = tablewright.read_pdf(pdfs.SAMPLE)
        self.assertEqual((table.page, table.pages), (1, (1,)))
        self.assertEqual((table.n_rows, table.n_cols), (11, 8))
        self.assertEqual(table.cells[0][2], "Quarterly Report 2024")
        self.assertEqual(table.cells[3][1:5], ["Q1", "Q2", "Q3", "Q4"])
        north = table.cells[4]
        self.assertEqual(north, ["North", 12450, 13020, 14875, 15210, 55555, 1284530.5, 0.062])
        self.assertEqual(table.formats[4][1], "#,##0_ ")
        self.assertEqual(table.formats[4][6], '"$"#,##0.00_);("$"#,##0.00)')
        self.assertEqual(table.formats[4][7], "#,##0.0%")
        returns = table.cells[9]
        self.assertEqual(returns[0], "Returns")
        self.assertTrue(all(v < 0 for v in returns[1:]), returns)
        # The title spans the columns of the figures; the headers span two rows.
        self.assertIn((0, 2, 0, 5), table.merged)
        self.assertIn((2, 0, 3, 0), table.merged)

    def test_merged_ranges_and_currencies_of_the_spreadsheet_made_tables(self):
        merged, = tablewright.read_pdf(os.path.join(pdfs.E2E_DATA, "merged.pdf"))
        self.assertEqual(merged.cells[0], ["Region", "First half", None, "Second half", None])
        self.assertEqual(merged.merged, [(1, 1, 1, 2), (1, 3, 1, 4)])
        currencies, = tablewright.read_pdf(os.path.join(pdfs.E2E_DATA, "currencies.pdf"))
        self.assertEqual(pairs(currencies)[1], [
            ("Lamp", None), (1250.0, '"$"#,##0.00_);("$"#,##0.00)'),
            (1148.5, '"€"#,##0.00_);("€"#,##0.00)'), (985.25, '"£"#,##0.00_);("£"#,##0.00)'),
            (187500, '"¥"#,##0_);("¥"#,##0)'), (0.125, "#,##0.0%")])

    def test_options_change_the_typing_as_on_the_command_line(self):
        source = self.three_pages()
        # Every cell text.
        uniform = tablewright.read_pdf(source, pages="1", style="uniform")[0]
        self.assertEqual(uniform.cells[1], ["Page 1", "1,100", "$1.50", "10.5%"])
        self.assertEqual(uniform.formats, [[None] * 4] * 3)
        # A dot groups thousands, so "1,100" has a decimal comma.
        dot = tablewright.read_pdf(source, pages="1", thousands="dot")[0]
        self.assertEqual(dot.cells[1][1], 1.1)
        self.assertEqual(dot.formats[1][1], "0.000_ ")


class PageSelectionTest(ScratchTestCase):
    def test_pages_as_ranges_lists_and_numbers(self):
        source = self.three_pages()
        cases = [
            ("all", [1, 2, 3]),
            ("2-3", [2, 3]),
            ("3,1", [1, 3]),
            ([3, 1], [1, 3]),
            ((2,), [2]),
            (2, [2]),
        ]
        for pages, expected in cases:
            with self.subTest(pages=pages):
                tables = tablewright.read_pdf(source, pages=pages)
                self.assertEqual([t.page for t in tables], expected)
                for table in tables:
                    self.assertEqual(pairs(table), pdfs.page_cells(table.page))

    def test_an_empty_page_is_an_empty_table(self):
        source = pdfs.write(self.folder, "blank.pdf", [pdfs.table_page([["A", "1"]]), ""])
        first, blank = tablewright.read_pdf(source)
        self.assertEqual(first.cells, [["A", 1]])
        self.assertEqual((blank.page, blank.n_rows, blank.n_cols, blank.cells), (2, 0, 0, []))


class MergedSheetsTest(ScratchTestCase):
    def test_rows_stack_the_pages_and_columns_set_them_side_by_side(self):
        source = self.three_pages()
        pages = [pdfs.page_cells(n) for n in (1, 2, 3)]
        stacked, = tablewright.read_pdf(source, sheets="rows")
        self.assertEqual((stacked.page, stacked.pages), (None, (1, 2, 3)))
        self.assertEqual(pairs(stacked), pages[0] + pages[1] + pages[2])
        side, = tablewright.read_pdf(source, sheets="columns", pages="2-3")
        self.assertEqual((side.page, side.pages), (None, (2, 3)))
        self.assertEqual((side.n_rows, side.n_cols), (3, 8))
        self.assertEqual(pairs(side), [a + b for a, b in zip(pages[1], pages[2])])


class NothingWrittenTest(ScratchTestCase):
    def test_reading_leaves_no_file_behind(self):
        source = self.three_pages()
        for sheets in ("per-page", "rows"):
            tablewright.read_pdf(source, sheets=sheets)
        self.assertEqual(self.entries(), ["three.pdf"])
        self.assertEqual(self.entries(self.temp), [])


class ExportTest(ScratchTestCase):
    def test_to_list_is_a_copy(self):
        table, = tablewright.read_pdf(self.three_pages(), pages=[1])
        rows = table.to_list()
        self.assertEqual(rows, table.cells)
        rows[0][0] = "changed"
        self.assertEqual(table.cells[0][0], "Item")

    def test_to_pandas(self):
        table, = tablewright.read_pdf(self.three_pages(), pages=[1])
        frame = table.to_pandas()
        self.assertEqual(frame.shape, (3, 4))
        self.assertEqual(list(frame.columns), [0, 1, 2, 3])
        self.assertEqual(frame.iat[1, 1], 1100)
        self.assertEqual(frame.iat[2, 2], -1.25)
        named = table.to_pandas(header=True)
        self.assertEqual(list(named.columns), ["Item", "Units", "Price", "Share"])
        self.assertEqual(named["Item"].tolist(), ["Page 1", "Total"])
        self.assertEqual(named["Units"].tolist(), [1100, 1])
        self.assertEqual(named["Price"].tolist(), [1.5, -1.25])

    def test_to_csv_writes_rfc_4180_in_utf_8(self):
        source = pdfs.write(self.folder, "quotes.pdf", [pdfs.table_page([
            ["Name", "Note", "Count"],
            ['Smith, "Jr"', "plain", "1,250"],
            [None, "last", "12.5%"],
        ])])
        table, = tablewright.read_pdf(source)
        expected = 'Name,Note,Count\r\n"Smith, ""Jr""",plain,1250\r\n,last,0.125\r\n'
        table.to_csv(self.path("out.csv"))
        with open(self.path("out.csv"), "rb") as written:
            self.assertEqual(written.read(), expected.encode("utf-8"))
        self.assertEqual(table.to_csv(), expected)
        stream = io.StringIO()
        table.to_csv(stream)
        self.assertEqual(stream.getvalue(), expected)

    def test_to_csv_keeps_characters_beyond_ascii(self):
        table, = tablewright.read_pdf(os.path.join(pdfs.E2E_DATA, "cjk.pdf"))
        table.to_csv(self.path("cjk.csv"))
        with open(self.path("cjk.csv"), "rb") as written:
            lines = written.read().decode("utf-8").split("\r\n")
        self.assertEqual(lines[0], ",产品,数量,单价,")
        self.assertEqual(lines[1], "苹果,,1200,,3.5")


if __name__ == "__main__":
    unittest.main()
