#!/bin/sh
# Runs zfxhost with the toy module under a virtual X server: a new document,
# some text, the colour panel, and the object bar's sub-toolbox popup open;
# then checks the screenshot: the screen's size and more than a handful of
# colours (an empty screen or a window that never drew has one or two).
# Usage: screenshot_test.sh XVFB_RUN ZFXHOST MODULE OUT.png IDENTIFY WORKDIR
set -eu
xvfb_run=$1 host=$2 module=$3 out=$4 identify=$5 work=$6
rm -f "$out"
rm -rf "$work"
mkdir -p "$work"
export XDG_CONFIG_HOME="$work/config"
"$xvfb_run" -a -s "-screen 0 800x600x24" "$host" "$module" --ini "$work/host.ini" \
  --new ToyDocShell --macro '.SetText Text="Hello from the toy module"; .ToyPanel; .ToyBlue' \
  --press 6021 --screenshot "$out" > "$work/output.txt"
[ -s "$out" ] || { echo "no screenshot written"; exit 1; }
size=$("$identify" -format '%wx%h' "$out")
colours=$("$identify" -format '%k' "$out")
echo "screenshot $out: $size, $colours colours"
[ "$size" = "800x600" ] || { echo "unexpected size"; exit 1; }
[ "$colours" -gt 16 ] || { echo "the screenshot is blank"; exit 1; }
