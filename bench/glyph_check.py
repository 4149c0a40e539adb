#!/usr/bin/env python3
"""Checks `tablewright --dump-glyphs` against `pdftotext -bbox` on a folder of PDFs.

For every word pdftotext reports, some glyph of the same page must lie at the word's left
edge (within 1.5 pt) with its baseline inside the word's height. Prints the share per file
and overall, and flags any crash, hang or failure of the scanner.

    bench/glyph_check.py TABLEWRIGHT PDF_OR_FOLDER...
Passwords: a file NAME.pdf may have NAME.pdf.password beside it, or use the default list.
"""
import html
import json
import os
import re
import subprocess
import sys

TOLERANCE_X = 1.5
TOLERANCE_Y = 0.5
PASSWORDS = {"encrypted.pdf": "userpassword"}
WORD = re.compile(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">(.*?)</word>')


def pdftotext_words(path, password):
    args = ["pdftotext", "-bbox"]
    if password:
        args += ["-upw", password]
    out = subprocess.run(args + [path, "-"], capture_output=True, timeout=120).stdout
    pages = []
    for chunk in out.decode("utf-8", "replace").split("<page ")[1:]:
        words = []
        for m in WORD.finditer(chunk):
            words.append((float(m.group(1)), float(m.group(2)), float(m.group(3)),
                          float(m.group(4)), html.unescape(m.group(5))))
        pages.append(words)
    return pages


def dump_glyphs(tool, path, password):
    args = [tool, "--dump-glyphs"]
    if password:
        args += ["--password", password]
    proc = subprocess.run(args + [path], capture_output=True, timeout=300)
    glyphs = {}
    for line in proc.stdout.decode("utf-8").splitlines():
        g = json.loads(line)
        glyphs.setdefault(g["page"], []).append(g)
    return proc.returncode, glyphs


def check(tool, path):
    name = os.path.basename(path)
    password = PASSWORDS.get(name)
    try:
        code, glyphs = dump_glyphs(tool, path, password)
    except subprocess.TimeoutExpired:
        return name, 0, 0, 0, "HANG"
    if code != 0:
        return name, 0, 0, 0, "EXIT %d" % code
    pages = pdftotext_words(path, password)
    total = found = same_text = 0
    for number, words in enumerate(pages, start=1):
        candidates = glyphs.get(number, [])
        for (x0, y0, x1, y1, text) in words:
            total += 1
            hits = [g for g in candidates
                    if abs(g["x"] - x0) <= TOLERANCE_X
                    and y0 - TOLERANCE_Y <= g["y"] <= y1 + TOLERANCE_Y]
            if hits:
                found += 1
                if any(text.startswith(g["text"]) and g["text"] for g in hits):
                    same_text += 1
    return name, total, found, same_text, "ok"


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    tool = sys.argv[1]
    files = []
    for arg in sys.argv[2:]:
        if os.path.isdir(arg):
            files += sorted(os.path.join(arg, f) for f in os.listdir(arg) if f.endswith(".pdf"))
        else:
            files.append(arg)
    all_total = all_found = all_text = 0
    failures = 0
    for path in files:
        name, total, found, same_text, status = check(tool, path)
        if status != "ok":
            failures += 1
        share = 100.0 * found / total if total else 100.0
        print("%-60s %6d words  %6.2f%% at the left edge  %6.2f%% same first character  %s"
              % (name, total, share, 100.0 * same_text / total if total else 100.0, status))
        all_total += total
        all_found += found
        all_text += same_text
    print("TOTAL %d words in %d files: %.2f%% at the left edge, %.2f%% with the same first "
          "character; %d failures" % (all_total, len(files),
                                       100.0 * all_found / max(all_total, 1),
                                       100.0 * all_text / max(all_total, 1), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
