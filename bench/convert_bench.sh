#!/usr/bin/env bash
# Measures whole conversions (tablewright FILE.pdf -> .xlsx) against Poppler's
# pdftotext -layout on the same files in the same run: seconds per page with 1 and 2
# threads, the ratio to pdftotext (the figure that counts), the speed-up of 2 threads over 1
# and the peak memory (maximum resident set size).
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
import os, re, shutil, subprocess, sys, time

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


def timed(command, with_peak):
    """Runs the command: (exit status, wall s, cpu s, peak KiB or 0). Wall and CPU time come
    from a run started with posix_spawn and the kernel's accounting of that one process
    (wait4), to the microsecond: a small file takes a few milliseconds, below the 10 ms
    steps of /usr/bin/time. The peak memory needs a run of its own under /usr/bin/time: a
    process started straight from this script would count the script's own memory."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.perf_counter()
        pid = os.posix_spawnp(command[0], command, os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1),
                                            (os.POSIX_SPAWN_DUP2, devnull, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    finally:
        os.close(devnull)
    peak = 0
    if with_peak:
        result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        peak = int(result.stderr.strip().splitlines()[-1])
    return os.waitstatus_to_exitcode(status), wall, usage.ru_utime + usage.ru_stime, peak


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
            for round_number in range(rounds):
                out_folder = os.path.join(work, "out")
                shutil.rmtree(out_folder, ignore_errors=True)
                status, wall, cpu, peak = timed(commands(path, out_folder)[name],
                                                round_number == 0)
                shutil.rmtree(out_folder, ignore_errors=True)
                if status != 0:
                    failures.append("%s: %s exit %d" % (os.path.basename(path), name, status))
                # Each figure is its own best: the least wall time and the least CPU time.
                best = (wall, cpu) if best is None else (min(best[0], wall), min(best[1], cpu))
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
