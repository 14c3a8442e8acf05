#!/bin/sh
# Runs zfxhost headless with the toy module twice on one settings file: the
# first run opens a document, runs a macro and converts a PNG to BMP; the
# second shows that the module's settings survived. The printed states are
# compared with expected.txt; ImageMagick writes the PNG and checks the BMP.
# Usage: host_test.sh ZFXHOST MODULE EXPECTED WORKDIR
set -eu
host=$1 module=$2 expected=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
png="$work/in.png"
/usr/bin/convert -size 40x30 gradient:red-blue -depth 8 "$png"
export XDG_CONFIG_HOME="$work/config"
{
  echo "== first run"
  "$host" "$module" --headless --ini "$work/host.ini" --new ToyDocShell \
    --macro '.SetText Text="abc"; .AppendText Text=d; .ToyLevel 6004=77; .ToyToggle' \
    --convert "$png" "$work/out.bmp"
  echo "== second run"
  "$host" "$module" --headless --ini "$work/host.ini" --new ToyDocShell
} > "$work/output.txt"
diff -u "$expected" "$work/output.txt"
/usr/bin/identify -format '%m %wx%h\n' "$work/out.bmp"
/usr/bin/compare -metric AE "$png" "$work/out.bmp" null:
echo " pixels differ"
