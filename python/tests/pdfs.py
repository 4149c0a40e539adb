"""Small PDF documents made for the tests, and the paths of the tree's own test files."""

import os

SOURCE_DIR = os.environ.get(
    "TW_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
SAMPLE = os.path.join(SOURCE_DIR, "samples", "quarterly-report.pdf")
E2E_DATA = os.path.join(SOURCE_DIR, "tests", "e2e", "data")
# Three pages, user password "user", owner password "owner" (AES-256).
ENCRYPTED = os.path.join(SOURCE_DIR, "app", "tests", "data", "user-password-aes-256.pdf")
# The command-line tool of the same build.
TABLEWRIGHT = os.environ.get("TW_TABLEWRIGHT", os.path.join(SOURCE_DIR, "build", "cli",
                                                            "tablewright"))


def _escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


class _Builder:
    def __init__(self):
        self.objects = []

    def add(self, body):
        self.objects.append(body)
        return len(self.objects)

    def reserve(self):
        return self.add(None)

    def set(self, number, body):
        self.objects[number - 1] = body

    def stream(self, dictionary, data):
        data = data.encode("latin-1")
        return self.add(b"<< %s /Length %d >>\nstream\n%s\nendstream" % (
            dictionary.encode("latin-1"), len(data), data))

    def build(self, catalog):
        out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for number, body in enumerate(self.objects, 1):
            offsets.append(len(out))
            if isinstance(body, str):
                body = body.encode("latin-1")
            out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(self.objects) + 1)
        for offset in offsets:
            out += b"%010d 00000 n \n" % offset
        out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
            len(self.objects) + 1, catalog, xref)
        return bytes(out)


_FONT = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>"


def table_page(rows, left=72, top=720, column_width=110, row_height=20, size=10):
    """Content drawing `rows` (lists of texts, None for an empty cell) as a plain grid of
    Helvetica text, one row every `row_height` points from `top` down."""
    parts = []
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            if text is None:
                continue
            parts.append("BT /F1 %d Tf %d %d Td (%s) Tj ET" % (
                size, left + c * column_width, top - r * row_height, _escape(text)))
    return "\n".join(parts)


# A page that never ends: a form drawn twice by a form drawn twice by ... 64 deep, drawing
# lines only, so that no bound on text stops it; only its time limit or a cancellation does.
ENDLESS = None


def document(pages):
    """A PDF of US Letter pages; each entry is the content of a page (table_page), or
    ENDLESS."""
    b = _Builder()
    catalog = b.reserve()
    tree = b.reserve()
    kids = []
    endless_form = None
    for content in pages:
        if content is None:
            if endless_form is None:
                endless_form = b.stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792]",
                                        "0 0 m 612 792 l S")
                for _ in range(63):
                    endless_form = b.stream(
                        "/Type /XObject /Subtype /Form /BBox [0 0 612 792] "
                        "/Resources << /XObject << /X %d 0 R >> >>" % endless_form,
                        "/X Do /X Do")
            contents = b.stream("", "/X Do")
            resources = "<< /XObject << /X %d 0 R >> >>" % endless_form
        else:
            contents = b.stream("", content)
            resources = "<< %s >>" % _FONT
        kids.append(b.add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] "
                          "/Resources %s /Contents %d 0 R >>" % (tree, resources, contents)))
    b.set(tree, "<< /Type /Pages /Kids [%s] /Count %d >>" % (
        " ".join("%d 0 R" % k for k in kids), len(kids)))
    b.set(catalog, "<< /Type /Catalog /Pages %d 0 R >>" % tree)
    return b.build(catalog)


def write(folder, name, pages):
    """Writes document(pages) as folder/name and returns its path."""
    path = os.path.join(folder, name)
    with open(path, "wb") as out:
        out.write(document(pages))
    return path


# The table on page n of the three-page document of the tests.
def page_rows(n):
    return [
        ["Item", "Units", "Price", "Share"],
        ["Page %d" % n, "1,%03d" % (n * 100), "$%d.50" % n, "%d.5%%" % (n * 10)],
        ["Total", str(n), "-%d.25" % n, None],
    ]


# What read_pdf gives for page n: (value, format) per cell.
def page_cells(n):
    return [
        [("Item", None), ("Units", None), ("Price", None), ("Share", None)],
        [("Page %d" % n, None), (1000 + n * 100, "#,##0_ "),
         (n + 0.5, '"$"#,##0.00_);("$"#,##0.00)'), ((n * 10 + 0.5) / 100, "#,##0.0%")],
        [("Total", None), (n, "General"), (-(n + 0.25), "General"), (None, None)],
    ]
