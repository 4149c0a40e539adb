#!/usr/bin/env python3
"""Checks that two builds of tablewright convert the same PDFs to the same bytes.

Converts every PDF of ../shared/corpus/tabula/{pdfs,extras}, samples/quarterly-report.pdf
and a generated 60-page table document with both programs, in several ways (one and two
threads, all pages merged into one sheet by rows, CSV output, each thousands separator,
each formatting style, the glyph dump), then compares every part of each .xlsx package
byte for byte (docProps/core.xml without its creation and modification times), every CSV
sheet and every glyph dump. Prints one line per difference and exits 1 when there is any.

With two threads the pages add their strings and cell formats to the workbook in the order
the workers happen to reach them, so two runs of the same program number them differently.
Those packages are compared with every shared-string and cell-format index replaced by what
it stands for, and the shared strings and the style lists compared as sorted lists.

    bench/compare_outputs.py BEFORE_TABLEWRIGHT AFTER_TABLEWRIGHT [PDF...]
    bench/compare_outputs.py --save FOLDER BEFORE_TABLEWRIGHT [PDF...]
    bench/compare_outputs.py --saved FOLDER AFTER_TABLEWRIGHT [PDF...]

Run it before and after a change that must not alter the output: build the tree as it was
into another folder for BEFORE, or keep BEFORE's results with --save (into a FOLDER that
does not exist yet) before the change and compare the changed program with them (--saved,
with the same PDF arguments) afterwards.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
from table_pdf import make_table_pdf  # noqa: E402

ROOT = os.path.dirname(here)
CORPUS = os.path.join(ROOT, "..", "shared", "corpus", "tabula")
PASSWORDS = {"encrypted.pdf": "userpassword"}
TIMES = re.compile(rb"<dcterms:(created|modified)[^>]*>[^<]*</dcterms:\1>")

# Name of the way → tablewright arguments (before the output and the file).
WAYS = {
    "xlsx-1": ["--threads", "1"],
    "rows-1": ["--threads", "1", "--sheets", "rows"],
    "csv-1": ["--threads", "1", "--format", "csv"],
    "xlsx-2": ["--threads", "2"],
    "rows-2": ["--threads", "2", "--sheets", "rows"],
    "csv-2": ["--threads", "2", "--format", "csv"],
    # Each fixed thousands separator, and the other formatting styles.
    "comma-1": ["--threads", "1", "--thousands", "comma"],
    "dot-1": ["--threads", "1", "--thousands", "dot"],
    "space-1": ["--threads", "1", "--thousands", "space"],
    "apostrophe-1": ["--threads", "1", "--thousands", "apostrophe"],
    "data-1": ["--threads", "1", "--style", "data"],
    "uniform-1": ["--threads", "1", "--style", "uniform"],
}
# Ways whose packages number strings and formats in a run-dependent order.
UNORDERED = {"xlsx-2", "rows-2"}
ELEMENT = {tag: re.compile(rb"<%s[ >/].*?(?:</%s>|/>)" % (tag, tag), re.S)
           for tag in (b"si", b"font", b"fill", b"border", b"xf", b"numFmt")}


def corpus_files():
    files = []
    for folder in ("pdfs", "extras"):
        for root, _, names in os.walk(os.path.join(CORPUS, folder)):
            files += [os.path.join(root, n) for n in names if n.endswith(".pdf")]
    return sorted(files)


def password_args(path):
    password = PASSWORDS.get(os.path.basename(path))
    return ["--password", password] if password else []


def convert(tool, path, way, folder):
    """Runs one conversion into `folder`; returns (exit status, stderr)."""
    os.makedirs(folder)
    result = subprocess.run([tool, "--quiet", "-o", folder] + WAYS[way] + password_args(path) +
                            [path], capture_output=True, timeout=600)
    return result.returncode, result.stderr


def parts(folder):
    """Every part of every result in `folder`: {relative name: bytes}."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            full = os.path.join(root, name)
            rel = os.path.relpath(full, folder)
            if name.endswith(".xlsx"):
                with zipfile.ZipFile(full) as package:
                    for info in package.infolist():
                        data = package.read(info)
                        if info.filename == "docProps/core.xml":
                            data = TIMES.sub(b"", data)
                        found[rel + "!" + info.filename] = data
            else:
                with open(full, "rb") as f:
                    found[rel] = f.read()
    return found


def section(xml, tag):
    """The text of the first <tag>...</tag> of `xml` (empty when there is none)."""
    match = re.search(rb"<%s[ >].*?</%s>" % (tag, tag), xml, re.S)
    return match.group(0) if match else b""


def unordered(found):
    """The parts with shared-string and cell-format indices replaced by their content."""
    out = dict(found)
    for package in {name.split("!")[0] for name in found if "!" in name}:
        strings = ELEMENT[b"si"].findall(found.get(package + "!xl/sharedStrings.xml", b""))
        styles = found.get(package + "!xl/styles.xml", b"")
        lists = {tag: ELEMENT[tag].findall(section(styles, tag + b"s"))
                 for tag in (b"font", b"fill", b"border")}
        formats = dict(re.findall(rb'<numFmt numFmtId="(\d+)" formatCode="([^"]*)"', styles))

        def resolve_xf(xf):
            for tag in (b"font", b"fill", b"border"):
                xf = re.sub(rb'%sId="(\d+)"' % tag,
                            lambda m: b"%s=[%s]" % (tag, lists[tag][int(m.group(1))]), xf)
            return re.sub(rb'numFmtId="(\d+)"',
                          lambda m: b"numFmt=[%s]" % formats.get(m.group(1), m.group(1)), xf)

        xfs = [resolve_xf(xf) for xf in ELEMENT[b"xf"].findall(section(styles, b"cellXfs"))]

        def resolve_cell(match):
            cell = re.sub(rb' (s|style)="(\d+)"',
                          lambda m: b" %s=[%s]" % (m.group(1), xfs[int(m.group(2))]),
                          match.group(0))
            if b't="s"' in cell:
                cell = re.sub(rb"<v>(\d+)</v>",
                              lambda m: b"<v>[%s]</v>" % strings[int(m.group(1))], cell)
            return cell

        for name in list(out):
            if not name.startswith(package + "!"):
                continue
            part = name.split("!", 1)[1]
            if part == "xl/sharedStrings.xml":
                out[name] = b"\n".join(sorted(strings))
            elif part == "xl/styles.xml":
                out[name] = b"\n".join(sorted(xfs) + sorted(sum(lists.values(), [])) +
                                       sorted(formats.values()))
            elif part.startswith("xl/worksheets/"):
                out[name] = re.sub(rb"<c [^>]*/>|<c [^>]*>.*?</c>|<(?:row|col) [^>]*>",
                                   resolve_cell, out[name], flags=re.S)
    return out


def glyphs(tool, path):
    result = subprocess.run([tool, "--dump-glyphs"] + password_args(path) + [path],
                            capture_output=True, timeout=600)
    return result.returncode, result.stdout


def saved_glyphs(folder):
    with open(os.path.join(folder, "glyphs.status")) as f:
        status = int(f.read())
    with open(os.path.join(folder, "glyphs.out"), "rb") as f:
        return status, f.read()


def save(folder, tool, files):
    """Converts every file in every way with `tool` and keeps the results in `folder`."""
    for path in files:
        label = os.path.basename(path)
        for way in WAYS:
            status, _ = convert(tool, path, way, os.path.join(folder, label, way))
            with open(os.path.join(folder, label, way + ".status"), "w") as f:
                f.write("%d" % status)
        status, dump = glyphs(tool, path)
        with open(os.path.join(folder, label, "glyphs.status"), "w") as f:
            f.write("%d" % status)
        with open(os.path.join(folder, label, "glyphs.out"), "wb") as f:
            f.write(dump)
    print("%d files converted into %s" % (len(files), folder))
    return 0


def main():
    args = sys.argv[1:]
    mode = None
    if args and args[0] in ("--save", "--saved"):
        mode = args.pop(0)
        if not args:
            sys.exit(__doc__.strip())
        saved_folder = os.path.abspath(args.pop(0))
    if len(args) < (1 if mode else 2):
        sys.exit(__doc__.strip())
    if mode:
        before, after = None, args[0]
        files = args[1:]
    else:
        before, after = args[0], args[1]
        files = args[2:]
    work = tempfile.mkdtemp(prefix="tw-compare-")
    try:
        if not files:
            # Made in the saved folder too, so that a later --saved run finds the same file.
            generated = os.path.join(saved_folder if mode else work, "generated", "table-60.pdf")
            if mode != "--saved":
                os.makedirs(os.path.dirname(generated), exist_ok=True)
                make_table_pdf(generated, 60)
            files = corpus_files() + [os.path.join(ROOT, "samples", "quarterly-report.pdf"),
                                      generated]
        if mode == "--save":
            return save(saved_folder, after, files)
        differences = 0
        compared = 0
        for path in files:
            label = os.path.basename(path)
            for way in WAYS:
                results = []
                if mode == "--saved":
                    folder = os.path.join(saved_folder, label, way)
                    with open(os.path.join(saved_folder, label, way + ".status")) as f:
                        results.append((int(f.read()), parts(folder)))
                    sides = (("after", after),)
                else:
                    sides = (("before", before), ("after", after))
                for side, tool in sides:
                    folder = os.path.join(work, side, label, way)
                    status, _ = convert(tool, path, way, folder)
                    results.append((status, parts(folder)))
                (status_a, parts_a), (status_b, parts_b) = results
                if way in UNORDERED:
                    parts_a, parts_b = unordered(parts_a), unordered(parts_b)
                if status_a != status_b:
                    print("DIFF %s %s: exit %d before, %d after" % (label, way, status_a,
                                                                     status_b))
                    differences += 1
                for name in sorted(set(parts_a) | set(parts_b)):
                    compared += 1
                    if parts_a.get(name) != parts_b.get(name):
                        print("DIFF %s %s: %s" % (label, way, name))
                        differences += 1
            expected = (saved_glyphs(os.path.join(saved_folder, label)) if mode == "--saved"
                        else glyphs(before, path))
            if expected != glyphs(after, path):
                print("DIFF %s glyph dump" % label)
                differences += 1
            compared += 1
        print("%d files, %d parts and dumps compared, %d differences" % (len(files), compared,
                                                                         differences))
        return 1 if differences else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
