#!/usr/bin/python3
"""A plain peer for the corpus's figures: `pdftotext -layout` per page, each line split into
cells at runs of two or more spaces, written where score.py reads CSV outputs.

    /usr/bin/python3 bench/corpus/pdftotext_sheets.py MANIFEST.json OUT_DIR
    /usr/bin/python3 ../shared/bench/score.py MANIFEST.json OUT_DIR

Writes OUT_DIR/<doc>/Sheet N.csv (UTF-8, comma-separated), one per page, without the
direction marks that pdftotext puts around right-to-left runs.
"""
import csv
import json
import os
import re
import subprocess
import sys
import unicodedata


def main():
    manifest, out = sys.argv[1], sys.argv[2]
    base = os.path.dirname(os.path.abspath(manifest))
    for name, doc in json.load(open(manifest, encoding="utf-8"))["documents"].items():
        os.makedirs(os.path.join(out, name), exist_ok=True)
        for page in range(1, doc["npages"] + 1):
            text = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", "-f", str(page),
                                   "-l", str(page), os.path.join(base, doc["pdf"]), "-"],
                                  check=True, capture_output=True, text=True).stdout
            text = "".join(ch for ch in text if unicodedata.category(ch) != "Cf")
            rows = [re.split(r" {2,}", line.strip()) for line in text.splitlines()]
            path = os.path.join(out, name, "Sheet %d.csv" % page)
            with open(path, "w", encoding="utf-8", newline="") as f:
                csv.writer(f, lineterminator="\n").writerows(rows)


if __name__ == "__main__":
    main()
