#!/usr/bin/env python3
"""Builds the PDF fuzz target's seed corpus (fuzz/corpus/pdf) from our own PDFs.

Usage: fuzz/make_pdf_seeds.py [EXTRA_FOLDER...]

Takes the fixtures of the tests (pdfscan/tests/data, app/tests/data, engine/tests/data),
the bundled sample and the PDFs found in the folders given (for instance the scratch
folders that the test programs leave in the temporary folder, which hold the PDFs their
hand-written PDF syntax makes), and writes each one with four damaged copies: truncated,
bit-flipped, without its cross-reference table, and with its streams cut short.
The damage is drawn from a fixed seed, so the corpus is the same on every run.
"""
import hashlib
import pathlib
import random
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "fuzz" / "corpus" / "pdf"
MAX_BYTES = 64 * 1024


def sources(extra):
    folders = [ROOT / "pdfscan/tests/data", ROOT / "app/tests/data",
               ROOT / "engine/tests/data"] + extra
    files = [ROOT / "samples/quarterly-report.pdf"]
    for folder in folders:
        files += sorted(pathlib.Path(folder).rglob("*.pdf"))
    return files


def truncated(data, rng):
    return data[: rng.randrange(len(data) // 4, max(len(data) * 3 // 4, len(data) // 4 + 1))]


def bit_flipped(data, rng):
    out = bytearray(data)
    for _ in range(max(1, len(out) // 500)):
        i = rng.randrange(len(out))
        out[i] ^= 1 << rng.randrange(8)
    return bytes(out)


def without_xref(data, rng):
    out = re.sub(rb"xref\r?\n.*?trailer", b"trailer", data, flags=re.S)
    return re.sub(rb"startxref\s*\d+", b"startxref\n0", out)


def streams_cut(data, rng):
    def cut(match):
        body = match.group(2)
        return match.group(1) + body[: len(body) // 2] + match.group(3)
    return re.sub(rb"(stream\r?\n)(.*?)(\r?\nendstream)", cut, data, flags=re.S)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    rng = random.Random(7)
    seen = set()
    written = 0
    for path in sources([pathlib.Path(p) for p in sys.argv[1:]]):
        data = path.read_bytes()
        digest = hashlib.sha1(data).hexdigest()[:12]
        if not data or len(data) > MAX_BYTES or digest in seen:
            continue
        seen.add(digest)
        stem = re.sub(r"[^A-Za-z0-9_-]", "_", path.stem)[:40]
        variants = {"": data, "-truncated": truncated(data, rng),
                    "-bit-flipped": bit_flipped(data, rng),
                    "-xref-removed": without_xref(data, rng),
                    "-streams-cut": streams_cut(data, rng)}
        for suffix, bytes_ in variants.items():
            (OUT / f"{stem}-{digest}{suffix}.pdf").write_bytes(bytes_)
            written += 1
    print(f"{written} seeds in {OUT}")


if __name__ == "__main__":
    main()
