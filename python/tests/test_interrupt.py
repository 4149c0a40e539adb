"""Progress reports, and stopping a conversion: an exception from the progress callback,
or Ctrl-C (SIGINT) while the conversion runs."""

import os
import signal
import subprocess
import sys
import textwrap
import unittest

import pdfs
import tablewright
from support import ScratchTestCase


class Stop(Exception):
    pass


class ProgressTest(ScratchTestCase):
    def test_counts_grow_to_the_total(self):
        source = self.three_pages()
        for options in ({"threads": 1}, {"threads": 3}, {"sheets": "rows"},
                        {"pages": "2-3"}):
            with self.subTest(**options):
                calls = []
                tables = tablewright.read_pdf(source, progress=lambda *a: calls.append(a),
                                              **options)
                total = 2 if "pages" in options else 3
                done = [c[0] for c in calls]
                self.assertEqual(done, sorted(set(done)), calls)
                self.assertEqual(calls[-1], (total, total))
                self.assertTrue(all(c[1] == total and c[0] >= 1 for c in calls), calls)
                self.assertEqual(len(tables), 1 if "sheets" in options else total)

    def test_convert_reports_too(self):
        calls = []
        tablewright.convert(self.three_pages(), self.path("out"), progress=lambda *a: calls.append(a))
        self.assertEqual(calls[-1], (3, 3))


# The second page of table_then_endless() never ends unless the conversion is cancelled,
# and its time limit is a day: only a working cancellation lets these tests end (ctest
# stops one that does not).
FOREVER = 86400


class CancelTest(ScratchTestCase):
    def test_an_exception_from_the_progress_callback_stops_the_conversion(self):
        source = self.table_then_endless()
        os.mkdir(self.path("out"))
        for exception in (KeyboardInterrupt(), Stop("enough")):
            for call in (tablewright.read_pdf,
                         lambda p, **o: tablewright.convert(p, self.path("out"), **o)):
                with self.subTest(exception=exception, call=call):
                    calls = []

                    def progress(done, total):
                        calls.append((done, total))
                        raise exception

                    with self.assertRaises(type(exception)) as raised:
                        call(source, threads=1, page_time_limit=FOREVER, progress=progress)
                    self.assertIs(raised.exception, exception)
                    self.assertEqual(calls, [(1, 2)])
        # Neither the result nor the work folder beside it.
        self.assertEqual(self.entries(self.path("out")), [])
        self.assertEqual(self.entries(self.temp), [])
        # The module converts as before.
        self.assertEqual(len(tablewright.read_pdf(source, pages=[1])), 1)

    def test_ctrl_c_stops_the_conversion_and_the_program(self):
        source = self.table_then_endless()
        out = self.path("out")
        os.mkdir(out)
        script = textwrap.dedent("""
            import sys
            import tablewright

            def progress(done, total):
                # The first page is done and the endless one has begun.
                print("converting", flush=True)

            tablewright.convert(sys.argv[1], sys.argv[2], threads=1, page_time_limit=86400,
                                progress=progress)
            print("finished", flush=True)
        """)
        child = subprocess.Popen([sys.executable, "-c", script, source, out],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            self.assertEqual(child.stdout.readline(), "converting\n")
            child.send_signal(signal.SIGINT)
            rest, errors = child.communicate(timeout=300)
        finally:
            if child.poll() is None:
                child.kill()
                child.communicate()
        self.assertEqual(rest, "")
        # Python's own end for an uncaught KeyboardInterrupt: killed by SIGINT, after the
        # traceback, and no crash.
        self.assertEqual(child.returncode, -signal.SIGINT, errors)
        self.assertEqual(errors.strip().splitlines()[-1], "KeyboardInterrupt", errors)
        self.assertEqual(self.entries(out), [])


if __name__ == "__main__":
    unittest.main()
