#!/usr/bin/env bash
# Generates the corpus of bench/corpus (when it is missing or older than its sources),
# converts every document with `tablewright` and scores the workbooks against the expected
# tables: the scorer's report, then one overall line per class.
#   bench/score_generated.sh [TABLEWRIGHT] [CORPUS_DIR] [OUT_DIR] [RESULTS_JSON]
# Defaults: build/cli/tablewright, build/corpus/generated, a fresh temporary folder,
# /tmp/score-generated.json. The figures are a measure, not a gate.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
tool="${1:-$here/build/cli/tablewright}"
corpus="${2:-$here/build/corpus/generated}"
out="${3:-$(mktemp -d /tmp/tw-generated-XXXXXX)}"
results="${4:-/tmp/score-generated.json}"
bench="$here/../shared/bench"
python=/usr/bin/python3

# Regenerate when a file of bench/corpus is newer than the manifest.
if [ ! -f "$corpus/manifest.json" ] ||
    [ -n "$(find "$here/bench/corpus" -type f -newer "$corpus/manifest.json" -print -quit)" ]; then
    "$python" "$here/bench/corpus/make_corpus.py" "$corpus"
fi

mkdir -p "$out"
"$python" -c '
import json, sys
for doc in sorted(json.load(open(sys.argv[1]))["documents"].values(), key=lambda d: d["pdf"]):
    print(doc["pdf"])
' "$corpus/manifest.json" |
while IFS= read -r pdf; do
    stem="$(basename "$pdf" .pdf)"
    rm -f "$out/$stem.xlsx"
    # A document that fails to convert scores 0 for its cases; the run goes on.
    if ! "$tool" --quiet -o "$out/$stem.xlsx" "$corpus/$pdf" </dev/null; then
        echo "conversion failed: $pdf" >&2
    fi
done

"$python" "$bench/score.py" "$corpus/manifest.json" "$out" --json "$results"
# Case ids start with their class. (openpyxl's warnings were shown once above.)
for class in $("$python" -c '
import json, sys
print(" ".join(dict.fromkeys(c["class"] for c in json.load(open(sys.argv[1]))["cases"])))
' "$corpus/manifest.json"); do
    printf '%-10s ' "$class"
    "$python" -W ignore::UserWarning "$bench/score.py" "$corpus/manifest.json" "$out" --quiet \
        --case "^$class-"
done
echo "workbooks in $out, results in $results"
