"""Failures raise Python exceptions with the command line's messages, and leave nothing
behind."""

import errno
import os
import unittest

import pdfs
import tablewright
from support import ScratchTestCase

UNREADABLE = "Can't read the PDF Document."


class DocumentErrorsTest(ScratchTestCase):
    def test_a_missing_file_or_a_folder(self):
        cases = [
            (self.path("missing.pdf"), FileNotFoundError, errno.ENOENT,
             "Source File doesn't exist."),
            (self.folder, IsADirectoryError, errno.EISDIR, "This is a folder, not a PDF file."),
        ]
        for path, kind, number, text in cases:
            for call in (tablewright.read_pdf, lambda p: tablewright.convert(p, self.folder)):
                with self.subTest(path=path, call=call):
                    with self.assertRaises(kind) as raised:
                        call(path)
                    self.assertEqual(raised.exception.errno, number)
                    self.assertEqual(raised.exception.strerror, text)
                    self.assertEqual(raised.exception.filename, path)
        self.assertEqual(self.entries(), [])

    def test_a_file_that_is_no_pdf(self):
        path = self.path("notes.pdf")
        with open(path, "w") as notes:
            notes.write("not a PDF document\n")
        with self.assertRaises(tablewright.ConversionError) as raised:
            tablewright.convert(path, self.path("out"))
        self.assertEqual(str(raised.exception), UNREADABLE)
        self.assertEqual(raised.exception.failed_pages, [])
        self.assertEqual(raised.exception.path, path)
        self.assertEqual(self.entries(self.path("out")), [])

    def test_passwords(self):
        cases = [
            (None, UNREADABLE + " It needs a password: give it with password=."),
            ("", UNREADABLE + " It needs a password: give it with password=."),
            ("User", UNREADABLE + " The password is not accepted."),
        ]
        for password, message in cases:
            with self.subTest(password=password):
                with self.assertRaises(tablewright.PasswordError) as raised:
                    tablewright.convert(pdfs.ENCRYPTED, self.path("out"), password=password)
                self.assertEqual(str(raised.exception), message)
                self.assertEqual(raised.exception.path, pdfs.ENCRYPTED)
                self.assertIsInstance(raised.exception, tablewright.TablewrightError)
        self.assertEqual(self.entries(self.path("out")), [])
        # The user's and the owner's password both open it.
        for password in ("user", "owner"):
            with self.subTest(password=password):
                tables = tablewright.read_pdf(pdfs.ENCRYPTED, password=password)
                self.assertEqual([t.page for t in tables], [1, 2, 3])

    def test_a_page_that_fails_is_named_and_the_others_are_given(self):
        source = self.table_then_endless()
        reason = "Failed to convert page 2. Page 2 took longer than 1 second and was stopped."
        with self.assertWarns(tablewright.PagesMissingWarning) as warned:
            tables = tablewright.read_pdf(source, page_time_limit=1)
        self.assertEqual(str(warned.warning), reason)
        self.assertEqual(warned.warning.pages, [2])
        self.assertEqual(warned.warning.path, source)
        # The pages that could be converted; the warning names the others.
        self.assertEqual([table.page for table in tables], [1])
        self.assertGreater(tables[0].n_rows, 0)

        os.mkdir(self.path("out"))
        with self.assertWarns(tablewright.PagesMissingWarning):
            written = tablewright.convert(source, self.path("out"), page_time_limit=1)
        self.assertEqual(self.entries(self.path("out")), [os.path.basename(written)])


class ArgumentErrorsTest(ScratchTestCase):
    def test_page_ranges(self):
        source = self.three_pages()
        cases = [
            ("4", 'the page range "4" does not fit this document of 3 pages '
                  '(e.g. 1,5,3-12; the last page is 3)'),
            ([1, 5], 'the page range "1,5" does not fit this document of 3 pages '
                     '(e.g. 1,5,3-12; the last page is 3)'),
            ("abc", 'pages: "abc" is not a page range'),
            ("", 'pages: "" is not a page range'),
            ([0], "pages: 0 is not a page number (pages count from 1)"),
            ([], "pages: no page given"),
        ]
        for pages, message in cases:
            with self.subTest(pages=pages):
                with self.assertRaises(ValueError) as raised:
                    tablewright.convert(source, self.path("out"), pages=pages)
                self.assertTrue(str(raised.exception).startswith(message),
                                str(raised.exception))
        self.assertEqual(self.entries(self.path("out")) if os.path.isdir(self.path("out"))
                         else [], [])

    def test_option_values_are_the_command_lines(self):
        source = self.three_pages()
        cases = [
            ({"sheets": "pages"}, 'sheets takes per-page|rows|columns, not "pages"'),
            ({"style": "bold"}, 'style takes keep|data|uniform, not "bold"'),
            ({"thousands": "Comma"},
             'thousands takes auto|comma|dot|space|apostrophe, not "Comma"'),
            ({"overlap": "join"}, 'overlap takes auto|merge|split, not "join"'),
            ({"threads": 0}, 'threads takes a number from 1 to 16, not "0"'),
            ({"threads": 17}, 'threads takes a number from 1 to 16, not "17"'),
            ({"page_time_limit": 0},
             'page_time_limit takes a number of seconds from 1 to 86400, not "0"'),
        ]
        for options, message in cases:
            with self.subTest(**options):
                with self.assertRaises(ValueError) as raised:
                    tablewright.read_pdf(source, **options)
                self.assertEqual(str(raised.exception), message)

    def test_arguments_of_the_wrong_type(self):
        source = self.three_pages()
        cases = [
            {"pages": 1.5},
            {"pages": ["1"]},
            {"pages": [True]},
            {"threads": "2"},
            {"threads": True},
            {"style": 1},
            {"password": b"user"},
            {"progress": "print"},
            {"colour": "red"},
        ]
        for options in cases:
            with self.subTest(**options):
                with self.assertRaises(TypeError):
                    tablewright.read_pdf(source, **options)


if __name__ == "__main__":
    unittest.main()
