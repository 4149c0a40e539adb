"""What the tests share: a scratch folder per test and the generated documents."""

import os
import tempfile
import unittest

import pdfs


class ScratchTestCase(unittest.TestCase):
    """A test with a folder of its own (self.folder) and a temporary folder of its own
    (self.temp, where the tempfile module makes its files meanwhile), both removed
    afterwards."""

    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="tablewright-test-")
        self.addCleanup(scratch.cleanup)
        self.folder = scratch.name
        temp = tempfile.TemporaryDirectory(prefix="tablewright-temp-")
        self.addCleanup(temp.cleanup)
        self.temp = temp.name
        previous = tempfile.tempdir
        tempfile.tempdir = self.temp
        self.addCleanup(setattr, tempfile, "tempdir", previous)

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def entries(self, folder=None):
        """Everything in a folder (self.folder), hidden names included, sorted."""
        return sorted(os.listdir(folder or self.folder))

    def three_pages(self):
        """The three-page document of pdfs.page_rows."""
        return pdfs.write(self.folder, "three.pdf",
                          [pdfs.table_page(pdfs.page_rows(n)) for n in (1, 2, 3)])

    def table_then_endless(self):
        """A page of table, then a page that only stops when cancelled or timed out."""
        return pdfs.write(self.folder, "endless.pdf",
                          [pdfs.table_page(pdfs.page_rows(1)), pdfs.ENDLESS])
