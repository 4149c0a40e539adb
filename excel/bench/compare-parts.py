#!/usr/bin/env python3
"""Compares two results of excel_bench --keep (or of any two conversions) byte for byte.

    compare-parts.py BEFORE AFTER

Workbooks (.xlsx): the same entries in the same order with the same archive settings
(method, versions, flags, attributes, extra fields, sizes, CRC), the same archive size,
and every part identical byte for byte. The only things allowed to differ are the times:
the entries' DOS times and the created/modified stamps in docProps/core.xml (and so that
part's CRC). CSV results (folders): the same files, identical byte for byte.

Exits 0 when both are the same, 1 (after listing the first differences) otherwise.
"""
import os
import re
import sys
import zipfile

STAMP = re.compile(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")
VOLATILE_PART = "docProps/core.xml"


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def describe(name, a, b):
    at = first_difference(a, b)
    return "%s: %d vs %d bytes, first difference at byte %d:\n    %r\n    %r" % (
        name, len(a), len(b), at, a[max(0, at - 40):at + 40], b[max(0, at - 40):at + 40])


def compare_workbooks(before, after):
    problems = []
    if os.path.getsize(before) != os.path.getsize(after):
        problems.append("archive sizes differ: %d vs %d" %
                        (os.path.getsize(before), os.path.getsize(after)))
    with zipfile.ZipFile(before) as za, zipfile.ZipFile(after) as zb:
        ia, ib = za.infolist(), zb.infolist()
        names_a = [i.filename for i in ia]
        names_b = [i.filename for i in ib]
        if names_a != names_b:
            problems.append("entry lists differ: %d vs %d entries; only before: %s; only after: %s"
                            % (len(names_a), len(names_b),
                               sorted(set(names_a) - set(names_b))[:5],
                               sorted(set(names_b) - set(names_a))[:5]))
        fields = ("compress_type", "create_version", "create_system", "extract_version",
                  "flag_bits", "external_attr", "internal_attr", "extra", "comment",
                  "file_size", "compress_size", "header_offset", "CRC")
        for a, b in zip(ia, ib):
            if a.filename != b.filename:
                continue
            for field in fields:
                if field == "CRC" and a.filename == VOLATILE_PART:
                    continue
                if getattr(a, field) != getattr(b, field):
                    problems.append("%s: %s %r vs %r" % (a.filename, field, getattr(a, field),
                                                         getattr(b, field)))
            data_a, data_b = za.read(a), zb.read(b)
            if a.filename == VOLATILE_PART:
                data_a, data_b = STAMP.sub(b"<time>", data_a), STAMP.sub(b"<time>", data_b)
            if data_a != data_b:
                problems.append(describe(a.filename, data_a, data_b))
        return problems, len(ia)


def files_below(folder):
    names = []
    for root, _, files in os.walk(folder):
        for name in files:
            names.append(os.path.relpath(os.path.join(root, name), folder))
    return sorted(names)


def compare_folders(before, after):
    problems = []
    names_a, names_b = files_below(before), files_below(after)
    if names_a != names_b:
        problems.append("file lists differ: only before: %s; only after: %s" %
                        (sorted(set(names_a) - set(names_b))[:5],
                         sorted(set(names_b) - set(names_a))[:5]))
    for name in sorted(set(names_a) & set(names_b)):
        with open(os.path.join(before, name), "rb") as fa, open(os.path.join(after, name),
                                                                 "rb") as fb:
            data_a, data_b = fa.read(), fb.read()
        if data_a != data_b:
            problems.append(describe(name, data_a, data_b))
    return problems, len(names_a)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2].strip())
        return 2
    before, after = sys.argv[1], sys.argv[2]
    if os.path.isdir(before) and os.path.isdir(after):
        problems, count = compare_folders(before, after)
    else:
        problems, count = compare_workbooks(before, after)
    if problems:
        print("DIFFERENT (%d problems)" % len(problems))
        for problem in problems[:10]:
            print("  " + problem)
        return 1
    print("same: %d parts identical" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
