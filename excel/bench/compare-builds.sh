#!/usr/bin/env bash
# Runs two builds of excel_bench on the same inputs and compares their results part by part
# (compare-parts.py): the plain benchmark pages, and the varied pages under every format
# style, merged by row and by column, and as CSV. Use it to show that a change to the
# writers leaves every byte of the output as it was.
#
#   excel/bench/compare-builds.sh OLD/excel_bench NEW/excel_bench [sheets] [work folder]
set -euo pipefail

old=$1
new=$2
sheets=${3:-60}
work=${4:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"

# Runs one build with the given options; prints the path of the kept result.
run() {
    local bench=$1
    shift
    "$bench" "$work" "$sheets" --keep "$@" | sed -n 's/^result kept at //p'
}

status=0
while read -r options; do
    # shellcheck disable=SC2086
    before=$(run "$old" $options)
    # shellcheck disable=SC2086
    after=$(run "$new" $options)
    printf '%-40s ' "${options:-(plain pages)}"
    if ! python3 "$here/compare-parts.py" "$before" "$after"; then
        status=1
    fi
    rm -rf "$before" "$after"
done <<'EOF'

--varied
--varied --format-style=0
--varied --format-style=1
--varied --format-style=2
--varied --merge=row
--varied --merge=column --format-style=1
--varied --csv
--varied --csv --merge=row
--varied --csv --merge=column
EOF
exit $status
