#!/usr/bin/env bash
# Where the time of writing a workbook goes: runs excel_bench under `perf record` (call
# graphs) and sorts the samples taken while sheets, shared strings or the finish step were
# written into the kernel (page cache, file creation and removal), the archive library
# (minizip's stored-entry copy and zlib's CRC) and our own code; the page-model teardown is
# counted apart. Run by hand on a quiet machine; needs perf (Debian's linux-perf).
#
#   excel/bench/writing-profile.sh [EXCEL_BENCH] [SHEETS] [FOLDER]
# Defaults: build/excel/excel_bench, 1000 sheets, /tmp.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
bench="${1:-$here/build/excel/excel_bench}"
sheets="${2:-1000}"
folder="${3:-/tmp}"
command -v perf >/dev/null || { echo "writing-profile: perf is missing" >&2; exit 2; }
[ -x "$bench" ] || { echo "writing-profile: no excel_bench at $bench" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
frequency=4000
perf record -q -F "$frequency" --call-graph dwarf,8192 -o "$work/perf.data" \
    "$bench" "$folder" "$sheets" >"$work/bench.txt"
perf script -i "$work/perf.data" -F ip,sym 2>/dev/null >"$work/samples.txt"
/usr/bin/python3 - "$work/samples.txt" "$frequency" <<'PY'
import collections, sys

phases = [
    ("sheets and shared strings", ("KSWorksheetWriter::writeSheetXML",
                                   "KSExcelSharedStrings::flush")),
    ("finish step (parts, archive, clean-up)", ("KSExcelDocument::packetZipFileIfNeed",
                                                "KSZipPackager::", "zipWriteInFileInZip",
                                                "zipCloseFileInZip", "crc32")),
    ("page-model teardown (not writing)", ("KSRef<KSExcelPage>::reset",)),
]
library = ("zipWriteInFileInZip", "zipCloseFileInZip", "zipOpenNewFileInZip", "crc32",
           "zip64local", "fwrite_file_func", "ftell64_file_func", "fseek64_file_func")
counts = collections.defaultdict(collections.Counter)
for sample in open(sys.argv[1]).read().split("\n\n"):
    lines = [line.strip() for line in sample.strip().split("\n") if line.strip()]
    if not lines:
        continue
    frames = [line.split(" ", 1) for line in lines]
    names = [frame[1] if len(frame) > 1 else "" for frame in frames]
    for phase, roots in phases:
        if not any(name.startswith(roots) for name in names):
            continue
        if frames[0][0].startswith("ffffffff"):
            where = "kernel"
        elif names[0].startswith(library):
            where = "archive library"
        else:
            where = "our code and the C library"
        counts[phase][where] += 1
        break
per_ms = float(sys.argv[2]) / 1000.0
writing = collections.Counter()
for phase, _ in phases:
    c = counts[phase]
    total = sum(c.values())
    parts = ", ".join(f"{where} {n / per_ms:.0f} ms" for where, n in c.most_common())
    print(f"{phase}: {total / per_ms:.0f} ms ({parts})")
    if "teardown" not in phase:
        writing.update(c)
total = sum(writing.values()) or 1
print("writing, by where the time goes: " + ", ".join(
    f"{where} {100.0 * n / total:.0f}%" for where, n in writing.most_common()))
PY
