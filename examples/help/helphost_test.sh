#!/bin/sh
# Runs helphost on a small compiled manual: "text" checks GetHelpText over a
# table of paragraph ranges and flags; "embed" shows the plug-in window
# under a virtual X server, checks the titles and zoom values the host
# printed and the screenshot it left.
# Usage: helphost_test.sh text HELPHOST HELPTOPIC SOURCE_DIR WORK_DIR
#        helphost_test.sh embed HELPHOST HELPTOPIC SOURCE_DIR WORK_DIR XVFB_RUN OUT.png
set -eu
mode=$1 host=$2 topic=$3 src=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
cp "$src/../../help/tests/data/faces/"* "$work/"
QT_QPA_PLATFORM=offscreen "$topic" compile "$work/manual.hcf" >/dev/null
export XDG_CONFIG_HOME="$work/config"
manual="$work/manual.qkh"
case $mode in
text)
    fail=0
    check() {
        expected=$1
        shift
        got=$("$host" text "$manual" "$@")
        if [ "$got" = "$expected" ]; then
            echo "ok   $*: $got"
        else
            echo "FAIL $*: got [$got], expected [$expected]"
            fail=1
        fi
    }
    # id first count flags
    check 'First paragraph.' 2 0 1 0                     # an empty first paragraph is skipped
    check 'First paragraph.\nA heading' 2 1 2 0          # joined by one line feed
    check 'First paragraph.\nSecond paragraph.' 2 1 2 1  # flag 1: no heading
    check 'First paragraph.\n\nA heading\nSecond paragraph.\n\n\nThird paragraph.' 2 1 65535 0
    check '\nBody one.\n\nBody two.' 1 0 65535 1         # the title region ends a paragraph
    check 'Two\n\nThree\n\nAfter the list.' 4 0 65535 0  # an anchored part
    check '\n\n\n\nAfter the list.' 4 0 65535 1          # ... begun inside a list
    check '' 99 0 1 0                                    # no such topic
    exit $fail
    ;;
embed)
    xvfb=$6 out=$7
    rm -f "$out"
    "$xvfb" -a -s "-screen 0 800x600x24" "$host" embed "$manual" --screenshot "$out" >"$work/out.txt"
    cat >"$work/expected.txt" <<'END'
title before any topic: (none)
topic: Paragraphs
topic: Lists
topic: Paragraphs
zoom 5: 10
zoom 75: 75
zoom 85: 85
zoom 100: 100
zoom 110: 110
zoom 120: 120
zoom 133: 133
zoom 166: 166
zoom 600: 500
zoom 120: 120
END
    diff -u "$work/expected.txt" "$work/out.txt"
    [ -s "$out" ] || { echo "no screenshot written"; exit 1; }
    colours=$(/usr/bin/identify -format '%k' "$out")
    echo "screenshot $out: $colours colours"
    [ "$colours" -gt 16 ] || { echo "the screenshot is blank"; exit 1; }
    ;;
esac
