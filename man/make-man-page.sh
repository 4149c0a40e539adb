#!/bin/sh
# make-man-page.sh PROGRAM OUTPUT: writes the manual page of the command-line tool, made from
# what `PROGRAM --help` and `PROGRAM --version` print, to OUTPUT (troff, section 1).
#
# The help text is read as the tool prints it: "Usage: " starts the synopsis and the next
# line is the description; an option is a line indented by two to six spaces that starts
# with "-", its text running on lines indented further; a line indented by seven spaces that
# starts with the program's name is another form of the synopsis; "Exit status:" starts that
# section; any other paragraph goes under NOTES.
set -eu
program=$1
output=$2
name=$(basename "$program")
version=$("$program" --version | awk '{ print $NF; exit }')
"$program" --help | awk -v name="$name" -v version="$version" '
function esc(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    if (text ~ /^[.\047]/) text = "\\&" text
    return text
}
function flush() {
    if (pending != "") { print esc(pending); pending = "" }
}
BEGIN {
    upper = toupper(name)
    print ".TH " upper " 1 \"\" \"" name " " version "\" \"User Commands\""
    section = ""
}
NR == 1 && /^Usage: / {
    sub(/^Usage: /, "")
    synopsis = $0
    next
}
NR == 2 {
    description = $0
    print ".SH NAME"
    print esc(name) " \\- " esc(tolower(substr(description, 1, 1)) substr(description, 2))
    print ".SH SYNOPSIS"
    print esc(synopsis)
    section = "synopsis"
    next
}
/^       / && $1 == name {
    # Another form of the synopsis, perhaps continued on the next line.
    flush()
    if (section != "forms") { print ".SH OTHER FORMS"; section = "forms" }
    sub(/^ +/, "")
    print ".TP"
    pending = $0
    form = 1
    next
}
/^  ? ? ? ? ?-/ {
    flush()
    if (section != "options") {
        print ".SH DESCRIPTION"
        print esc(description)
        print ".SH OPTIONS"
        section = "options"
    }
    sub(/^ +/, "")
    # The option and its argument, then the explanation: after at least two blanks, or
    # after the last word that reads as part of the option ("-x,", "--name", "FILE",
    # "a|b").
    print ".TP"
    split_at = match($0, /  +/)
    if (split_at) {
        option = substr($0, 1, split_at - 1)
        rest = substr($0, split_at); sub(/^ +/, "", rest)
    } else {
        count = split($0, words, " ")
        option = ""; rest = ""
        for (i = 1; i <= count; i++) {
            if (rest == "" && (words[i] ~ /^-/ || words[i] ~ /^[A-Z.]+$/ || words[i] ~ /[|]/)) {
                option = (option == "" ? words[i] : option " " words[i])
            } else {
                rest = (rest == "" ? words[i] : rest " " words[i])
            }
        }
    }
    print "\\fB" esc(option) "\\fR"
    pending = rest
    form = 0
    next
}
/^ {8,}/ || /^          / {
    line = $0; sub(/^ +/, "", line)
    if (form && line !~ /^[a-z]/ ) { pending = pending " " line; next }
    if (form) { print "\\fB" esc(pending) "\\fR"; pending = line; form = 0; next }
    pending = (pending == "" ? line : pending " " line)
    next
}
/^$/ { flush(); paragraph = 1; next }
/^Exit status:/ {
    flush()
    print ".SH EXIT STATUS"
    sub(/^Exit status: */, "")
    section = "exit"
    paragraph = 0
    pending = $0
    next
}
{
    if (paragraph) {
        flush()
        if (section != "exit" && section != "notes") {
            print ".SH NOTES"
            section = "notes"
        } else {
            print ".PP"
        }
    }
    paragraph = 0
    pending = (pending == "" ? $0 : pending " " $0)
}
END {
    flush()
}
' > "$output"
