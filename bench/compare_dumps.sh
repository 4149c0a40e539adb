# Sourced by the *_diff.sh scripts: compares what two builds' dump programs printed.
#   report_dump_difference "3000 pages" BEFORE.out AFTER.out
# Prints "no difference" and returns 0, or how many lines differ and the first of them
# and returns 1.
report_dump_difference() {
    local what=$1 before=$2 after=$3
    if cmp -s "$before" "$after"; then
        echo "$what: no difference"
        return 0
    fi
    echo "$what: $(diff "$before" "$after" | grep -c '^<') lines differ"
    diff "$before" "$after" | head -20 | cut -c1-400
    return 1
}
