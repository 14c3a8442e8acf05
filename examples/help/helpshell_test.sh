#!/bin/sh
# Shows the main help window with its contents tree on the libgsf HTML
# manual under a virtual X server and checks the screenshot it leaves: the
# screen's size and more than a handful of colours (a window that never
# drew has one or two).
# Usage: helpshell_test.sh XVFB_RUN HELPSHELL SOURCE_DIR WORK_DIR OUT.png
set -eu
xvfb_run=$1 shell=$2 src=$3 work=$4 out=$5
manual=/usr/share/doc/libgsf-1-dev/html/gsf
[ -d "$manual" ] || { echo "$manual missing: scripts/setup installs libgsf-1-dev"; exit 77; }
rm -rf "$work" "$out"
mkdir -p "$work"
cp -r "$manual/." "$work/"
/usr/bin/python3 "$src/../../help/tests/data/html-manual-to-hcf" "$work" "GSF manual" --start index.html --tree ALL >/dev/null
XDG_CONFIG_HOME="$work/config" "$xvfb_run" -a -s "-screen 0 800x600x24" \
    "$shell" "$work/manual.hcf" --screenshot "$out"
[ -s "$out" ] || { echo "no screenshot written"; exit 1; }
size=$(/usr/bin/identify -format '%wx%h' "$out")
colours=$(/usr/bin/identify -format '%k' "$out")
echo "screenshot $out: $size, $colours colours"
[ "$size" = "800x600" ] || { echo "unexpected size"; exit 1; }
[ "$colours" -gt 16 ] || { echo "the screenshot is blank"; exit 1; }
