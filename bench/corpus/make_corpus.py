#!/usr/bin/python3
"""Builds the generated table corpus: PDFs from several producers, their expected tables and
a manifest for /work/shared/bench/score.py (the layout of shared/corpus/tabula).

    /usr/bin/python3 bench/corpus/make_corpus.py [OUT_DIR] [--write-sources] [--no-check]

OUT_DIR (default build/corpus/generated) receives manifest.json, manifest.tsv, pdfs/*.pdf,
expected/*.csv and sources/ (what each producer printed). Every source and every expected
table comes from tables.py. The sources are also kept in bench/corpus/sources/ for reading;
the build stops when they differ from what tables.py renders (--write-sources refreshes them).
Each PDF is then read back with pdftotext, and the build fails if a word of an expected cell
is missing from its page (--no-check skips that).
Needs scripts/install-bench-deps.sh.
"""
import argparse
import csv
import hashlib
import html
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from tables import DOCUMENTS, Cell, text_of  # noqa: E402

SOURCE_EXT = {"troff": ".tr", "calc": ".fods", "html": ".html", "pdf": ".pdf.txt"}


# ----------------------------------------------------------------------------- table grid

def layout(table):
    """Places the cells (HTML rules: spans cover the positions below and to the right).
    Returns the number of columns, the placed cells [(row, col, Cell-or-str)] and the set of
    covered positions."""
    taken, placed = set(), []
    for r, row in enumerate(table["rows"]):
        c = 0
        for cell in row:
            while (r, c) in taken:
                c += 1
            cs = cell.cs if isinstance(cell, Cell) else 1
            rs = cell.rs if isinstance(cell, Cell) else 1
            placed.append((r, c, cell))
            for dr in range(rs):
                for dc in range(cs):
                    taken.add((r + dr, c + dc))
            c += cs
    ncols = max(c for _, c in taken) + 1
    covered = taken - {(r, c) for r, c, _ in placed}
    return ncols, placed, covered


def truth_grid(table):
    """The expected table: a spanning cell's text in its top-left position, the rest empty."""
    ncols, placed, _ = layout(table)
    grid = [[""] * ncols for _ in table["rows"]]
    for r, c, cell in placed:
        grid[r][c] = text_of(cell)
    return grid


def span_of(cell):
    return (cell.cs, cell.rs) if isinstance(cell, Cell) else (1, 1)


# ----------------------------------------------------------------------------- troff

def troff_source(doc):
    """A groff document with one tbl table per table (a new page where `page` changes)."""
    landscape = doc.get("landscape", False)
    lines = ['.\\" %s: written by bench/corpus/make_corpus.py from tables.py' % doc["doc"]]
    if doc.get("macros") == "ms":
        lines += [".nr PS 10", ".nr VS 12", ".nr LL 6.3i", ".LP"]
    else:
        lines += [".ps 10", ".vs 12p", ".po 1i", ".ll %s" % ("9.6i" if landscape else "6.3i")]
    lines += [".nh", ".na"]
    page = 1
    frame = doc.get("frame", "")
    blocks = doc.get("textblocks", {})
    for t in doc["tables"]:
        if t.get("page", 1) != page:
            lines.append(".bp")
            page = t.get("page", 1)
        _, placed, _ = layout(t)
        head = t.get("head", 1)
        lines += [".ce 1", "\\fB%s\\fP" % t["title"], ".sp", ".TS",
                  ("center %s tab(@);" % frame).replace("  ", " ")]
        rows = {}
        for r, c, cell in placed:
            rows.setdefault(r, []).append((c, cell))
        formats, data = [], []
        for r in range(len(t["rows"])):
            keys, cells = [], []
            for c, cell in sorted(rows.get(r, [])):
                cs, rs = span_of(cell)
                if rs > 1:
                    raise ValueError("%s: troff tables here span columns only" % t["id"])
                if r < head:
                    key = "cB"
                else:
                    key = t["align"][c] + ("w(%s)" % blocks[c] if c in blocks else "")
                keys.append(key + " s" * (cs - 1))
                text = text_of(cell)
                if r >= head and c in blocks:
                    text = "T{\n%s\nT}" % text
                cells.append(text)
            formats.append(" ".join(keys))
            data.append("@".join(cells))
            if r == head - 1 and doc.get("headrule"):
                data.append("_")
        lines.append(",\n".join(formats) + ".")
        lines += data
        lines += [".TE", ".sp 2"]
    return "\n".join(lines) + "\n"


def build_troff(doc, src, pdf, work):
    base = ["groff", "-t", "-Tpdf" if doc.get("device") == "pdf" else "-Tps", "-P-pa4"]
    if doc.get("macros") == "ms":
        base.append("-ms")
    if doc.get("landscape"):
        # grops lays the page sideways; ps2pdf then either turns it upright with a /Rotate
        # attribute (autorotate) or keeps a portrait page with the text running up.
        base += ["-dpaper=a4l", "-P-l"]
    else:
        base.append("-dpaper=a4")
    if doc.get("device") == "pdf":
        with open(pdf, "wb") as f:
            subprocess.run(base + [src], stdout=f, check=True)
        return
    ps = os.path.join(work, doc["doc"] + ".ps")
    with open(ps, "wb") as f:
        subprocess.run(base + [src], stdout=f, check=True)
    rotate = "/PageByPage" if doc.get("autorotate", False) else "/None"
    subprocess.run(["ps2pdf", "-sPAPERSIZE=a4", "-dAutoRotatePages=" + rotate, ps, pdf], check=True)


# ----------------------------------------------------------------------------- LibreOffice Calc

FODS_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<!-- %s: written by bench/corpus/make_corpus.py from tables.py -->
<office:font-face-decls>
 <style:font-face style:name="DejaVu Sans" svg:font-family="'DejaVu Sans'"/>
</office:font-face-decls>
<office:styles>
 <style:default-style style:family="table-cell">
  <style:text-properties style:font-name="DejaVu Sans" fo:font-size="9pt" fo:language="%s" fo:country="%s"/>
 </style:default-style>
%s
</office:styles>
"""

NUM = ('<number:number number:decimal-places="{d}" number:min-decimal-places="{d}" '
       'number:min-integer-digits="1" number:grouping="true"/>')
DATA_STYLES = {
    "int": '<number:number-style style:name="int">%s</number:number-style>' % NUM.format(d=0),
    "dec2": '<number:number-style style:name="dec2">%s</number:number-style>' % NUM.format(d=2),
    # Negative values in parentheses: the style itself is the negative part, mapped to the
    # plain style for values >= 0.
    "paren2": ('<number:number-style style:name="paren2P">%s</number:number-style>\n'
               ' <number:number-style style:name="paren2"><number:text>(</number:text>%s'
               '<number:text>)</number:text><style:map style:condition="value()&gt;=0" '
               'style:apply-style-name="paren2P"/></number:number-style>'
               % (NUM.format(d=2), NUM.format(d=2))),
    "pct1": ('<number:percentage-style style:name="pct1"><number:number number:decimal-places="1" '
             'number:min-decimal-places="1" number:min-integer-digits="1"/><number:text>%'
             '</number:text></number:percentage-style>'),
    "de2": ('<number:number-style style:name="de2" number:language="de" number:country="DE">%s'
            '</number:number-style>' % NUM.format(d=2)),
    "de0": ('<number:number-style style:name="de0" number:language="de" number:country="DE">%s'
            '</number:number-style>' % NUM.format(d=0)),
    "depct": ('<number:percentage-style style:name="depct" number:language="de" number:country="DE">'
              '<number:number number:decimal-places="1" number:min-decimal-places="1" '
              'number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>'),
    "de_date": ('<number:date-style style:name="de_date" number:language="de" number:country="DE">'
                '<number:day number:style="long"/><number:text>.</number:text>'
                '<number:month number:style="long"/><number:text>.</number:text>'
                '<number:year number:style="long"/></number:date-style>'),
    "iso_date": ('<number:date-style style:name="iso_date"><number:year number:style="long"/>'
                 '<number:text>-</number:text><number:month number:style="long"/>'
                 '<number:text>-</number:text><number:day number:style="long"/></number:date-style>'),
}
ALIGN = {"l": "start", "r": "end", "c": "center"}


def fods_source(doc):
    t = doc["tables"][0]
    ncols, placed, covered = layout(t)
    head = t.get("head", 1)
    borders = doc.get("borders", "none")
    wrap = doc.get("wrap", set())
    styles, auto = {}, []

    def cell_style(r, c, cell, cs):
        """The name of an automatic cell style for this position (made once per kind)."""
        fmt = cell.fmt if isinstance(cell, Cell) else None
        props = []
        if borders == "grid":
            props.append('fo:border="0.5pt solid #000000"')
        elif borders == "head" and r == head - 1:
            props.append('fo:border-bottom="0.5pt solid #000000"')
        if r >= head and c in wrap:
            props.append('fo:wrap-option="wrap"')
        props.append('style:vertical-align="top"')
        # Header cells that span columns are centred; other cells follow their column.
        key = (fmt, t["align"][c] if r >= head or cs == 1 else "c", tuple(props), r < head)
        if key not in styles:
            name = "ce%d" % (len(styles) + 1)
            styles[key] = name
            auto.append(
                '<style:style style:name="%s" style:family="table-cell" '
                'style:parent-style-name="Default"%s><style:table-cell-properties %s/>'
                '<style:paragraph-properties fo:text-align="%s"/>%s</style:style>' % (
                    name, ' style:data-style-name="%s"' % fmt if fmt else "", " ".join(props),
                    ALIGN[key[1]], '<style:text-properties fo:font-weight="bold"/>'
                    if r < head else ""))
        return styles[key]

    body = []
    body.append('<table:table-row><table:table-cell table:style-name="title" '
                'office:value-type="string"><text:p>%s</text:p></table:table-cell>'
                '</table:table-row>' % html.escape(t["title"]))
    body.append('<table:table-row><table:table-cell/></table:table-row>')
    cells = {(r, c): cell for r, c, cell in placed}
    for r in range(len(t["rows"])):
        out = []
        for c in range(ncols):
            if (r, c) in covered:
                out.append("<table:covered-table-cell/>")
                continue
            cell = cells[(r, c)]
            cs, rs = span_of(cell)
            attrs = ' table:style-name="%s"' % cell_style(r, c, cell, cs)
            if cs > 1:
                attrs += ' table:number-columns-spanned="%d"' % cs
            if rs > 1:
                attrs += ' table:number-rows-spanned="%d"' % rs
            if isinstance(cell, Cell) and cell.fmt:
                if cell.fmt.endswith("date"):
                    attrs += ' office:value-type="date" office:date-value="%s"' % cell.value.isoformat()
                elif "pct" in cell.fmt:
                    attrs += ' office:value-type="percentage" office:value="%r"' % cell.value
                else:
                    attrs += ' office:value-type="float" office:value="%r"' % cell.value
            elif text_of(cell):
                attrs += ' office:value-type="string"'
            txt = text_of(cell)
            out.append("<table:table-cell%s>%s</table:table-cell>" % (
                attrs, "<text:p>%s</text:p>" % html.escape(txt, quote=False) if txt else ""))
        body.append("<table:table-row>%s</table:table-row>" % "".join(out))

    lang, country = doc.get("locale", "en-US").split("-")
    used = sorted({cell.fmt for _, _, cell in placed if isinstance(cell, Cell) and cell.fmt})
    s = FODS_HEAD % (doc["doc"], lang, country, "\n".join(" " + DATA_STYLES[f] for f in used))
    s += "<office:automatic-styles>\n"
    for i, w in enumerate(doc["widths"]):
        s += (' <style:style style:name="co%d" style:family="table-column">'
              '<style:table-column-properties style:column-width="%smm"/></style:style>\n' % (i + 1, w))
    s += (' <style:style style:name="title" style:family="table-cell"><style:text-properties '
          'fo:font-size="11pt" fo:font-weight="bold"/></style:style>\n')
    s += "".join(" %s\n" % a for a in auto)
    s += (' <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="210mm" '
          'fo:page-height="297mm" style:print-orientation="portrait" fo:margin-top="15mm" '
          'fo:margin-bottom="15mm" fo:margin-left="12mm" fo:margin-right="12mm" '
          'style:scale-to-pages="1"/><style:header-style/><style:footer-style/></style:page-layout>\n'
          '</office:automatic-styles>\n'
          '<office:master-styles><style:master-page style:name="Default" style:page-layout-name="pm1">'
          '<style:header style:display="false"/><style:footer style:display="false"/>'
          '</style:master-page></office:master-styles>\n'
          '<office:body><office:spreadsheet>\n<table:table table:name="Sheet1">\n')
    s += "".join('<table:table-column table:style-name="co%d"/>\n' % (i + 1)
                 for i in range(len(doc["widths"])))
    s += "\n".join(body) + "\n</table:table>\n</office:spreadsheet></office:body></office:document>\n"
    return s


def build_calc(docs, srcs, pdfdir, work):
    """One soffice run converts every sheet (its start-up is the slow part)."""
    profile = tempfile.mkdtemp(prefix="lo-profile-", dir=work)
    out = os.path.join(work, "calc")
    os.makedirs(out, exist_ok=True)
    # Its own profile, so that it neither waits for nor disturbs another running soffice.
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                    "--convert-to", "pdf", "--outdir", out] + srcs,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for doc, src in zip(docs, srcs):
        stem = os.path.splitext(os.path.basename(src))[0]
        shutil.move(os.path.join(out, stem + ".pdf"), os.path.join(pdfdir, doc["doc"] + ".pdf"))


# ----------------------------------------------------------------------------- HTML

HTML_CSS = """@page { size: A4%(landscape)s; margin: 15mm; }
body { font-family: "DejaVu Sans", sans-serif; font-size: 10pt; margin: 0; }
h2 { font-size: 12pt; margin: 0 0 4mm 0; }
table { border-collapse: collapse; margin-bottom: 10mm; }
th, td { padding: 2pt 7pt; vertical-align: top; }
th { font-weight: bold; }
.l { text-align: start; } .r { text-align: end; } .c { text-align: center; }
table.grid th, table.grid td { border: 0.75pt solid #000; }
table.head tr.last-head th { border-bottom: 0.75pt solid #000; }
table.head tbody tr:last-child td { border-bottom: 0.75pt solid #000; }
"""


def html_table(t, rules, widths):
    _, placed, _ = layout(t)
    head = t.get("head", 1)
    rows = {}
    for r, c, cell in placed:
        rows.setdefault(r, []).append((c, cell))
    out = ['<table class="%s"%s>' % (rules, ' style="width: 100%"' if widths else "")]
    if widths:
        out.append("<colgroup>%s</colgroup>" % "".join('<col style="width: %s">' % w for w in widths))
    out.append("<thead>")
    for r in range(len(t["rows"])):
        if r == head:
            out.append("</thead><tbody>")
        tag = "th" if r < head else "td"
        cls = ' class="last-head"' if r == head - 1 else ""
        cells = []
        for c, cell in sorted(rows.get(r, [])):
            cs, rs = span_of(cell)
            attrs = ' class="%s"' % ("c" if r < head else t["align"][c])
            if cs > 1:
                attrs += ' colspan="%d"' % cs
            if rs > 1:
                attrs += ' rowspan="%d"' % rs
            cells.append("<%s%s>%s</%s>" % (tag, attrs, html.escape(text_of(cell)), tag))
        out.append("<tr%s>%s</tr>" % (cls, "".join(cells)))
    out.append("</tbody></table>")
    return "\n".join(out)


def html_source(doc):
    lang = doc.get("lang", "en")
    rtl = lang in ("ar", "he")
    css = HTML_CSS % {"landscape": " landscape" if doc.get("landscape") else ""}
    rotate = doc.get("rotate")
    if rotate:
        # The wrapper is wider than the page's text area so the table keeps its one-line
        # cells; turned about its top-left corner, it then lies along the page's height. Its
        # unturned box stays on the page (a box below the page would add a blank page).
        css += ".turn { position: absolute; width: 245mm; transform-origin: 0 0; white-space: nowrap; }\n"
        css += (".turn { left: 175mm; top: 5mm; transform: rotate(90deg); }\n" if rotate == 90 else
                ".turn { left: 5mm; top: 17mm; transform: translateY(245mm) rotate(-90deg); }\n")
    css += doc.get("css", "") + "\n"
    body = []
    for t in doc["tables"]:
        body.append("<h2>%s</h2>" % html.escape(t["title"]))
        body.append(html_table(t, doc.get("rules", "none"), doc.get("widths")))
    content = "\n".join(body)
    if rotate:
        content = '<div class="turn">\n%s\n</div>' % content
    return ('<!DOCTYPE html>\n<!-- %s: written by bench/corpus/make_corpus.py from tables.py -->\n'
            '<html lang="%s"%s>\n<head>\n<meta charset="utf-8">\n<title>%s</title>\n<style>\n%s</style>\n'
            '</head>\n<body>\n%s\n</body>\n</html>\n' % (
                doc["doc"], lang, ' dir="rtl"' if rtl else "", html.escape(doc["tables"][0]["title"]),
                css, content))


def build_html(doc, src, pdf, work):
    profile = os.path.join(work, "chromium-profile")
    target = pdf if not doc.get("page_rotate") else os.path.join(work, doc["doc"] + "-upright.pdf")
    subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                    "--user-data-dir=" + profile, "--no-pdf-header-footer",
                    "--print-to-pdf=" + target, "file://" + os.path.abspath(src)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if doc.get("page_rotate"):
        # The landscape page gets a /Rotate attribute: shown turned by 90 degrees.
        subprocess.run(["qpdf", target, pdf, "--rotate=%+d:1" % doc["page_rotate"]], check=True)


# ----------------------------------------------------------------------------- hand-written PDF

# Times-Roman advance widths (1/1000 em) of the WinAnsi codes 32..126, and of fi and fl.
TIMES = [250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278, 500, 500,
         500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444, 921, 722, 667, 667,
         722, 611, 556, 722, 722, 333, 389, 722, 611, 889, 722, 722, 556, 722, 667, 556, 611, 722,
         722, 944, 722, 722, 611, 333, 278, 333, 469, 500, 333, 444, 500, 444, 500, 444, 333, 500,
         500, 278, 278, 500, 278, 778, 500, 500, 500, 500, 333, 389, 278, 500, 500, 722, 500, 500,
         444, 480, 200, 480, 541]
LIGATURE = {"fi": 1, "fl": 2}
LIG_WIDTH = 556


def pdf_string(s):
    s = s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
    return "(" + "".join("\\%03o" % ord(ch) if ord(ch) < 32 else ch for ch in s) + ")"


def actual_text(s, mode):
    if mode == "utf16":
        return "<FEFF" + "".join("%04X" % ord(ch) for ch in s) + ">"
    return pdf_string(s)


def pieces(text, mode):
    """Splits a cell text into (glyph codes, ActualText or None) pieces: ligature glyphs stand
    for fi and fl (with the f before them in ffi and ffl in mode 'ffi'); in mode 'word' the
    span covers the whole word."""
    out, i, plain = [], 0, ""
    if mode == "word":
        for n, word in enumerate(text.split(" ")):
            sep = " " if n else ""
            codes = word
            for lig, code in LIGATURE.items():
                codes = codes.replace(lig, chr(code))
            if codes != word:
                out += [(sep, None), (codes, word)] if sep else [(codes, word)]
            else:
                out.append((sep + word, None))
        return out
    while i < len(text):
        two = text[i:i + 2]
        if mode == "ffi" and text[i:i + 3] in ("ffi", "ffl"):
            out += [(plain, None), ("f" + chr(LIGATURE[text[i + 1:i + 3]]), text[i:i + 3])]
            plain, i = "", i + 3
        elif two in LIGATURE:
            out += [(plain, None), (chr(LIGATURE[two]), two)]
            plain, i = "", i + 2
        else:
            plain, i = plain + text[i], i + 1
    out.append((plain, None))
    return [p for p in out if p[0]]


def width(codes, size):
    return sum(LIG_WIDTH if ord(ch) < 32 else TIMES[ord(ch) - 32] for ch in codes) * size / 1000.0


def pdf_content(doc):
    t = doc["tables"][0]
    mode, rules = doc["at"], doc.get("rules", "none")
    size, lead, gap, top, left = 10, 18, 22, 740, 60
    grid = truth_grid(t)
    ncols = len(grid[0])
    colw = [max(width("".join(p for p, _ in pieces(row[c], mode)), size) for row in grid)
            for c in range(ncols)]
    xs = [left]
    for w in colw:
        xs.append(xs[-1] + w + gap)
    ops = ["BT /F1 13 Tf %d %d Td %s Tj ET" % (left, top + 36, pdf_string(t["title"]))]
    for r, row in enumerate(grid):
        y = top - r * lead
        for c, text in enumerate(row):
            ps = pieces(text, mode)
            w = width("".join(p for p, _ in ps), size)
            align = "c" if r < t.get("head", 1) else t["align"][c]
            x = {"l": xs[c] + gap / 2, "r": xs[c + 1] - gap / 2 - w,
                 "c": (xs[c] + xs[c + 1] - w) / 2}[align]
            shown = []
            for codes, actual in ps:
                tj = "%s Tj" % pdf_string(codes)
                if actual:
                    tj = "/Span << /ActualText %s >> BDC %s EMC" % (actual_text(actual, mode), tj)
                shown.append(tj)
            ops.append("BT /F1 %d Tf %.2f %.2f Td %s ET" % (size, x, y, " ".join(shown)))
    # Rules: cell borders (grid), or lines under the header and the last row (head).
    bottom = top - (len(grid) - 1) * lead - 6
    hlines = []
    if rules == "grid":
        hlines = [top + 13 - r * lead for r in range(len(grid) + 1)]
        for x in xs:
            ops.append("%.2f %.2f m %.2f %.2f l S" % (x, top + 13, x, bottom + 1))
    elif rules == "head":
        hlines = [top - 5, bottom]
    for y in hlines:
        ops.append("%.2f %.2f m %.2f %.2f l S" % (xs[0], y, xs[-1], y))
    return "0.6 w\n" + "\n".join(ops) + "\n"


def pdf_file(content):
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >>"
        " /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Type /Encoding"
        " /BaseEncoding /WinAnsiEncoding /Differences [1 /fi /fl] >> >>",
        "<< /Length %d >>\nstream\n%sendstream" % (len(content.encode("latin-1")), content),
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects):
        offsets.append(len(out))
        out += ("%d 0 obj\n%s\nendobj\n" % (i + 1, body)).encode("latin-1")
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for o in offsets:
        out += b"%010d 00000 n \n" % o
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


# ----------------------------------------------------------------------------- driver

def render(doc):
    p = doc["producer"]
    if p == "troff":
        return troff_source(doc)
    if p == "calc":
        return fods_source(doc)
    if p == "html":
        return html_source(doc)
    # The content stream is the source of a hand-written PDF.
    return "%% %s: written by bench/corpus/make_corpus.py from tables.py\n%s" % (
        doc["doc"], pdf_content(doc))


def producer_name(doc):
    p = doc["producer"]
    if p == "troff":
        return "groff -Tpdf" if doc.get("device") == "pdf" else "groff -Tps, ps2pdf"
    if p == "calc":
        return "LibreOffice Calc"
    if p == "html":
        return "Chromium, qpdf --rotate" if doc.get("page_rotate") else "Chromium"
    return "hand-written PDF"


def rulings(doc):
    if doc["producer"] == "troff":
        frame = doc.get("frame", "")
        return "grid" if frame == "allbox" else "box" if frame else (
            "h-rules" if doc.get("headrule") else "unruled")
    kind = doc.get("borders") or doc.get("rules") or "none"
    return {"grid": "grid", "head": "h-rules", "none": "unruled"}[kind]


NOTES = {
    "troff": "groff tbl printed through grops and ps2pdf (words placed one by one: a column gap "
             "is a wide word space)",
    "calc": "LibreOffice Calc printing a flat ODS sheet with typed, formatted cells",
    "chromium": "headless Chromium printing an HTML table",
    "sideways": "a table turned by 90 degrees on the page",
    "actualtext": "ligature glyphs under /ActualText spans, Times-Roman with an encoding "
                  "/Differences",
    "rtl": "right-to-left table printed by Chromium; expected texts in logical order",
}


def pdf_page_info(pdf):
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    npages, size, rot = 0, None, 0
    for line in info.splitlines():
        if line.startswith("Pages:"):
            npages = int(line.split()[1])
        elif line.startswith("Page size:"):
            f = line.split()
            size = [float(f[2]), float(f[4])]
        elif line.startswith("Page rot:"):
            rot = int(line.split()[2])
    return npages, size, rot


def norm_tokens(text):
    return unicodedata.normalize("NFKC", text).split()


def readings(word):
    """The word, and how pdftotext may also print it: its right-to-left reordering reverses
    a lam-alef ligature's letters and puts a number's minus sign after it."""
    out = {word, word.replace("\u0644\u0627", "\u0627\u0644")}
    if word.startswith("-"):
        out.add(word[1:] + "-")
    return out


def check_pdf(pdf, cases_of_page, lenient):
    """Words of expected cells that pdftotext does not find on their page: each word must be
    a word of the page as often as the expected tables hold it; if `lenient` (letter-spaced
    or right-to-left text), it may instead appear anywhere in the page's text."""
    missing = []
    for page, grids in cases_of_page.items():
        text = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", "-f", str(page), "-l", str(page),
                               pdf, "-"], check=True, capture_output=True, text=True).stdout
        # Without the direction marks that pdftotext puts around right-to-left runs.
        text = "".join(ch for ch in unicodedata.normalize("NFKC", text)
                       if unicodedata.category(ch) != "Cf")
        solid = "".join(text.split())
        have = Counter(text.split())
        for case_id, grid in grids:
            want = Counter(w for row in grid for cell in row for w in norm_tokens(cell))
            for w, n in sorted(want.items()):
                if have[w] >= n:
                    have[w] -= n
                elif not lenient or not any(r in text or r in solid for r in readings(w)):
                    missing.append("%s: %r" % (case_id, w))
    return missing


def write_csv(path, grid):
    with open(path, "w", encoding="utf-8", newline="") as f:
        csv.writer(f, lineterminator="\n").writerows(grid)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out", nargs="?", default=os.path.join(REPO, "build", "corpus", "generated"))
    ap.add_argument("--write-sources", action="store_true",
                    help="refresh bench/corpus/sources/ from tables.py")
    ap.add_argument("--no-check", action="store_true", help="skip reading the PDFs back")
    a = ap.parse_args()

    out = os.path.abspath(a.out)
    for sub in ("pdfs", "expected", "sources", "work"):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
        os.makedirs(os.path.join(out, sub))
    work = os.path.join(out, "work")
    kept = os.path.join(HERE, "sources")

    # Sources: rendered from tables.py, compared with (or written to) bench/corpus/sources/.
    srcs, stale = {}, []
    if a.write_sources:
        shutil.rmtree(kept, ignore_errors=True)
        os.makedirs(kept)
    for doc in DOCUMENTS:
        name = doc["doc"] + SOURCE_EXT[doc["producer"]]
        text = render(doc)
        path = os.path.join(out, "sources", name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        srcs[doc["doc"]] = path
        mine = os.path.join(kept, name)
        if a.write_sources:
            shutil.copy(path, mine)
        elif not os.path.exists(mine) or open(mine, encoding="utf-8").read() != text:
            stale.append(name)
    if stale:
        sys.exit("bench/corpus/sources/ differs from tables.py for %s; run make_corpus.py "
                 "--write-sources" % ", ".join(stale))

    # PDFs.
    pdfdir = os.path.join(out, "pdfs")
    calc = [d for d in DOCUMENTS if d["producer"] == "calc"]
    if calc:
        build_calc(calc, [srcs[d["doc"]] for d in calc], pdfdir, work)
    for doc in DOCUMENTS:
        pdf = os.path.join(pdfdir, doc["doc"] + ".pdf")
        if doc["producer"] == "troff":
            build_troff(doc, srcs[doc["doc"]], pdf, work)
        elif doc["producer"] == "html":
            build_html(doc, srcs[doc["doc"]], pdf, work)
        elif doc["producer"] == "pdf":
            with open(pdf, "wb") as f:
                f.write(pdf_file(pdf_content(doc)))

    # Expected tables and the manifest.
    manifest = {"corpus": "generated",
                "source": "bench/corpus/make_corpus.py from bench/corpus/tables.py; the expected "
                          "tables are the texts the sources print",
                "area_convention": "no areas: every table is scored against its whole page",
                "documents": {}, "cases": []}
    missing = []
    for doc in DOCUMENTS:
        pdf = os.path.join(pdfdir, doc["doc"] + ".pdf")
        npages, size, rot = pdf_page_info(pdf)
        with open(pdf, "rb") as f:
            md5 = hashlib.md5(f.read()).hexdigest()
        manifest["documents"][doc["doc"]] = {
            "pdf": "pdfs/%s.pdf" % doc["doc"], "npages": npages, "page_size_pt": size,
            "page_rotate": rot, "producer": producer_name(doc), "class": doc["cls"],
            "source": "sources/" + os.path.basename(srcs[doc["doc"]]), "md5": md5}
        by_page, numbers = {}, {}
        for t in doc["tables"]:
            page = t.get("page", 1)
            numbers[page] = numbers.get(page, 0) + 1
            grid = truth_grid(t)
            gts = ["expected/%s.csv" % t["id"]]
            write_csv(os.path.join(out, gts[0]), grid)
            if doc["cls"] == "rtl":
                # A right-to-left table read in the page's left-to-right column order is as
                # valid a sheet as the one in logical column order.
                gts.append("expected/%s-mirrored.csv" % t["id"])
                write_csv(os.path.join(out, gts[1]), [row[::-1] for row in grid])
            ruling = rulings(doc)
            manifest["cases"].append({
                "id": t["id"], "doc": doc["doc"], "page": page, "table": numbers[page], "gt": gts,
                "class": doc["cls"], "mode": "stream" if ruling == "unruled" else "lattice",
                "coverage": "page", "area_tlbr_pt": None, "in_overall": True,
                "producer": producer_name(doc), "notes": NOTES[doc["cls"]] + ": " + t["title"],
                "rulings": {"class": ruling, "box": "page"}})
            by_page.setdefault(page, []).append((t["id"], grid))
        if not a.no_check:
            missing += check_pdf(pdf, by_page, doc["cls"] == "rtl" or "spacing" in doc.get("css", ""))
    with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(os.path.join(out, "manifest.tsv"), "w", encoding="utf-8") as f:
        f.write("id\tclass\tdoc\tpage\ttable\tproducer\trulings\tmode\tgt\n")
        for c in manifest["cases"]:
            f.write("\t".join(str(v) for v in (c["id"], c["class"], c["doc"], c["page"], c["table"],
                                               c["producer"], c["rulings"]["class"], c["mode"],
                                               " ".join(c["gt"]))) + "\n")
    shutil.rmtree(work, ignore_errors=True)
    print("%d documents, %d cases in %s" % (len(DOCUMENTS), len(manifest["cases"]), out))
    if missing:
        sys.exit("pdftotext does not find these expected words:\n  " + "\n  ".join(missing))


if __name__ == "__main__":
    main()
