#!/usr/bin/env bash
# Converts every document of a scored corpus with `tablewright` and scores the workbooks
# against the corpus's expected tables.
#   bench/score_corpus.sh [TABLEWRIGHT] [CORPUS_DIR] [OUT_DIR] [RESULTS_JSON]
# Defaults: build/cli/tablewright, ../shared/corpus/tabula, a fresh temporary folder,
# /tmp/score.json. Prints the scorer's report; the figures are a measure, not a gate.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
tool="${1:-$here/build/cli/tablewright}"
corpus="${2:-$here/../shared/corpus/tabula}"
out="${3:-$(mktemp -d /tmp/tw-corpus-XXXXXX)}"
results="${4:-/tmp/score.json}"
bench="$(cd "$corpus/../../bench" && pwd)"
python=/usr/bin/python3

mkdir -p "$out"
# One line per document: its PDF, then its password (possibly empty).
"$python" - "$corpus/manifest.json" <<'PY' |
import json, sys
manifest = json.load(open(sys.argv[1]))
for name, doc in sorted(manifest["documents"].items()):
    print(doc["pdf"])
    print(doc.get("password", ""))
PY
while IFS= read -r pdf && IFS= read -r password; do
    stem="$(basename "$pdf" .pdf)"
    rm -f "$out/$stem.xlsx"
    # A document that fails to convert scores 0 for its cases; the run goes on.
    if ! "$tool" --quiet --password "$password" -o "$out/$stem.xlsx" "$corpus/$pdf" </dev/null; then
        echo "conversion failed: $pdf" >&2
    fi
done

"$python" "$bench/score.py" "$corpus/manifest.json" "$out" --json "$results"
echo "workbooks in $out, results in $results"
