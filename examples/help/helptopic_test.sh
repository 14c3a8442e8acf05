#!/bin/sh
# Runs helptopic on a help file made from HTML pages (the constructs fixture,
# or the libgsf manual Debian ships) and reads its output back with tools
# nobody here wrote: identify for the PNG, pdftotext for the PDF, unrtf for
# the RTF, whose words must match the plain-text export, in order.
# Usage: helptopic_test.sh constructs|gsf HELPTOPIC SOURCE_DIR WORK_DIR
set -eu
case=$1 tool=$2 src=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
if [ "$case" = constructs ]; then
    cp -r "$src/constructs/." "$work/"
    topics="1"
else
    manual=/usr/share/doc/libgsf-1-dev/html/gsf
    [ -d "$manual" ] || { echo "$manual missing: scripts/setup installs libgsf-1-dev"; exit 77; }
    cp -r "$manual/." "$work/"
    topics="1 5 9"
fi
/usr/bin/python3 "$src/../../help/tests/data/html-manual-to-hcf" "$work" "Help $case" >/dev/null
"$tool" compile "$work/manual.hcf"
file=$work/manual.qkh

for id in $topics; do
    "$tool" png "$file" "$id" "$work/t$id.png" 800 100 words
    size=$(/usr/bin/identify -format '%w' "$work/t$id.png")
    colours=$(/usr/bin/identify -format '%k' "$work/t$id.png")
    echo "topic $id: $size px wide, $colours colours"
    [ "$size" = 800 ] && [ "$colours" -gt 2 ] || { echo "bad picture"; exit 1; }
    "$tool" png "$file" "$id" "$work/t$id-zoom.png" 400 150 >/dev/null

    "$tool" pdf "$file" "$id" "$work/t$id.pdf"
    /usr/bin/pdftotext -layout "$work/t$id.pdf" "$work/t$id.pdf.txt"
    "$tool" text "$file" "$id" >"$work/t$id.txt"
    "$tool" rtf "$file" "$id" >"$work/t$id.rtf"
    /usr/bin/unrtf --nopict --text "$work/t$id.rtf" >"$work/t$id.rtf.txt"
    "$tool" text "$file" "$id" 5 40 >"$work/t$id-sel.txt"
    "$tool" rtf "$file" "$id" 5 40 >"$work/t$id-sel.rtf"
    /usr/bin/unrtf --nopict --text "$work/t$id-sel.rtf" >"$work/t$id-sel.rtf.txt"
    /usr/bin/python3 - "$work/t$id" "$case" <<'PY'
import difflib, re, sys, unicodedata
base, strict = sys.argv[1], sys.argv[2] == "constructs"
def words(path, skip_header=False):
    # NFKC: pdftotext gives ligatures such as U+FB02 for "fl".
    text = unicodedata.normalize("NFKC", open(path, encoding="utf-8", errors="replace").read())
    if skip_header:  # unrtf's comment block ends with a dashed line
        text = text.split("-----------------\n", 1)[-1]
    # The printed page headers are not topic text.
    text = re.sub(r"(?m)^\s*(Help file:|Topic:|Page \d+/\d+).*$", "", text)
    # Compare ASCII words only: unrtf's text mode shows other characters as '?'.
    return [w for w in re.findall(r"[A-Za-z0-9_]+", text)]
plain = words(base + ".txt")
assert len(plain) > 3, plain
for name, ws in (("pdf", words(base + ".pdf.txt")), ("rtf", words(base + ".rtf.txt", True))):
    # Every word of the topic, in order (the PDF adds its page headers).
    # Compared without blanks: the export knows no line end the layout makes.
    # A word found only earlier is out of order. The fixture allows none; in
    # a real manual pdftotext may read a wrapped table cell in another
    # order, so there 97 % of the words must match in order.
    joined, at, late = "".join(ws), 0, []
    for w in plain:
        found = joined.find(w, at)
        if found < 0:
            if w not in joined:
                sys.exit("%s: %r missing in %s" % (name, w, base))
            late.append(w)
            continue
        at = found + len(w)
    if strict and late:
        sys.exit("%s: %d words out of order in %s: %s" % (name, len(late), base, late[:10]))
    matched = sum(b.size for b in difflib.SequenceMatcher(None, plain, ws, False).get_matching_blocks())
    if matched < len(plain) * 97 // 100:
        sys.exit("%s: only %d of %d words in order in %s" % (name, matched, len(plain), base))
sel = words(base + "-sel.txt")
assert sel and sel == words(base + "-sel.rtf.txt", True), (sel, words(base + "-sel.rtf.txt", True))
print(base, len(plain), "words in PDF and RTF;", len(sel), "selected")
PY
done
