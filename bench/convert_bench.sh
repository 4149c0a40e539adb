#!/usr/bin/env bash
# Measures whole conversions (tablewright FILE.pdf -> .xlsx) against Poppler's
# pdftotext -layout on the same files in the same run: seconds per page with 1 and 2
# threads, the ratio to pdftotext (the figure that counts), the speed-up of 2 threads over 1
# and the peak memory (maximum resident set size from /usr/bin/time -v).
#
# Two sets: every PDF of ../shared/corpus/tabula/{pdfs,extras} (encrypted.pdf with the
# password its README gives), and a generated 500-page table document (40 rows of five
# columns per page, written as PDF syntax by this script).
#
#   bench/convert_bench.sh [TABLEWRIGHT] [ROUNDS]
# Defaults: build/cli/tablewright (scripts/run.sh builds it), 3 rounds; each figure is the
# best round. Run by hand on a machine that is otherwise quiet: wall-clock figures follow
# the load of the machine, CPU figures (user + system) much less so. Not part of CI.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
tool="${1:-$here/build/cli/tablewright}"
rounds="${2:-3}"
corpus="$here/../shared/corpus/tabula"

for need in /usr/bin/time /usr/bin/python3 pdftotext pdfinfo; do
    command -v "$need" >/dev/null || { echo "convert_bench: $need is missing" >&2; exit 2; }
done
[ -x "$tool" ] || { echo "convert_bench: no tablewright at $tool" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

TW_BENCH_DIR="$here/bench" /usr/bin/python3 - "$tool" "$rounds" "$corpus" "$work" <<'PY'
import os, re, shutil, subprocess, sys

sys.path.insert(0, os.environ["TW_BENCH_DIR"])
from table_pdf import make_table_pdf

tool, rounds, corpus, work = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
PASSWORDS = {"encrypted.pdf": "userpassword"}


def page_count(path):
    args = ["pdfinfo"]
    if os.path.basename(path) in PASSWORDS:
        args += ["-upw", PASSWORDS[os.path.basename(path)]]
    text = subprocess.run(args + [path], capture_output=True, text=True).stdout
    match = re.search(r"^Pages:\s+(\d+)", text, re.M)
    return int(match.group(1)) if match else 0


def timed(command):
    """Runs the command under /usr/bin/time -v: (exit status, wall s, cpu s, peak KiB)."""
    result = subprocess.run(["/usr/bin/time", "-v"] + command,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    report = result.stderr

    def field(name):
        match = re.search(re.escape(name) + r":\s*(.+)", report)
        return match.group(1).strip() if match else "0"

    wall = 0.0
    for part in field("Elapsed (wall clock) time (h:mm:ss or m:ss)").split(":"):
        wall = wall * 60 + float(part)
    cpu = float(field("User time (seconds)")) + float(field("System time (seconds)"))
    status = result.returncode
    return status, wall, cpu, int(field("Maximum resident set size (kbytes)"))


def commands(path, out_folder):
    password = PASSWORDS.get(os.path.basename(path))
    tw_password = ["--password", password] if password else []
    tt_password = ["-upw", password] if password else []
    return {
        "tablewright 1 thread": [tool, "--quiet", "--threads", "1", "-o", out_folder] + tw_password + [path],
        "tablewright 2 threads": [tool, "--quiet", "--threads", "2", "-o", out_folder] + tw_password + [path],
        "pdftotext -layout": ["pdftotext", "-q", "-layout"] + tt_password + [path, os.path.join(work, "out.txt")],
    }


def measure(files, label):
    """Best round per file and tool, summed over the files."""
    names = list(commands(files[0], work).keys())
    totals = {name: [0.0, 0.0, 0] for name in names}  # wall, cpu, peak
    failures = []
    for path in files:
        for name in names:
            best = None
            for _ in range(rounds):
                out_folder = os.path.join(work, "out")
                shutil.rmtree(out_folder, ignore_errors=True)
                status, wall, cpu, peak = timed(commands(path, out_folder)[name])
                if status != 0:
                    failures.append("%s: %s exit %d" % (os.path.basename(path), name, status))
                if best is None or wall < best[0]:
                    best = (wall, cpu)
                totals[name][2] = max(totals[name][2], peak)
            totals[name][0] += best[0]
            totals[name][1] += best[1]
    pages = sum(page_count(p) for p in files)
    print("\n%s: %d files, %d pages, best of %d rounds" % (label, len(files), pages, rounds))
    print("  %-24s %12s %12s %10s %10s %9s" % ("", "wall s/page", "cpu s/page", "wall ratio",
                                               "cpu ratio", "peak MB"))
    base_wall, base_cpu = totals["pdftotext -layout"][0], totals["pdftotext -layout"][1]
    for name in names:
        wall, cpu, peak = totals[name]
        print("  %-24s %12.5f %12.5f %10.2f %10.2f %9.1f" % (
            name, wall / pages, cpu / pages, wall / base_wall if base_wall else 0,
            cpu / base_cpu if base_cpu else 0, peak / 1024.0))
    one, two = totals["tablewright 1 thread"][0], totals["tablewright 2 threads"][0]
    print("  2 threads are %.2fx as fast as 1 (wall clock)" % (one / two if two else 0))
    for failure in sorted(set(failures)):
        print("  FAILED " + failure)


corpus_files = sorted(os.path.join(root, name)
                      for folder in ("pdfs", "extras")
                      for root, _, names in os.walk(os.path.join(corpus, folder))
                      for name in names if name.endswith(".pdf"))
print("tablewright: %s" % tool)
print("cores: %d, load average: %.2f %.2f %.2f" % ((os.cpu_count(),) + os.getloadavg()))
if corpus_files:
    measure(corpus_files, "corpus " + os.path.normpath(corpus))
else:
    print("no corpus at %s" % corpus)
generated = os.path.join(work, "table-500.pdf")
make_table_pdf(generated, 500)
measure([generated], "generated 500-page table document")
PY
