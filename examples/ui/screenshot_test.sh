#!/bin/sh
# Runs ui_host under a virtual X server, lets it write a screenshot, and
# checks the picture: the screen's size and more than a handful of colours
# (an empty screen or a window that never drew has one or two).
# Usage: screenshot_test.sh XVFB_RUN UI_HOST OUT.png IDENTIFY
set -eu
xvfb_run=$1 host=$2 out=$3 identify=$4
rm -f "$out"
"$xvfb_run" -a -s "-screen 0 800x600x24" "$host" --screenshot "$out"
[ -s "$out" ] || { echo "no screenshot written"; exit 1; }
size=$("$identify" -format '%wx%h' "$out")
colours=$("$identify" -format '%k' "$out")
echo "screenshot $out: $size, $colours colours"
[ "$size" = "800x600" ] || { echo "unexpected size"; exit 1; }
[ "$colours" -gt 16 ] || { echo "the screenshot is blank"; exit 1; }
