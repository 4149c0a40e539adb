"""Writes a generated table document as plain PDF syntax, for the conversion benchmarks.

    python3 bench/table_pdf.py OUT.pdf PAGES [ROWS]
"""
import sys


def make_table_pdf(path, pages, rows=40):
    """A PDF of `pages` letter pages, each a table of `rows` rows: a name, a grouped
    number, a decimal number, a percentage and a currency amount, in Helvetica."""
    objects = [None, None,
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"]
    kids = []
    for n in range(1, pages + 1):
        lines = []
        for r in range(rows):
            y = 760 - 18 * r
            cells = ["Item %d-%d" % (n, r),
                     "{:,}".format(n * 1000 + r * 37),
                     "{:,.2f}".format((n * 7919 + r * 104729) % 1000000 / 100.0),
                     "%.1f%%" % ((n + r) % 200 / 10.0 - 5),
                     "${:,.2f}".format(r * 1234.5)]
            for c, text in enumerate(cells):
                lines.append("BT /F1 9 Tf %d %d Td (%s) Tj ET" % (40 + 110 * c, y, text))
        data = "\n".join(lines).encode()
        objects.append(b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream")
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
                       b"/Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % len(objects))
        kids.append(b"%d 0 R" % len(objects))
    objects[0] = b"<< /Type /Catalog /Pages 2 0 R >>"
    objects[1] = b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count %d >>" % pages
    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % (i + 1) + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__.strip())
    make_table_pdf(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) if len(sys.argv) == 4 else 40)
