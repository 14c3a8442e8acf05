#!/bin/sh
# A word added by one run of lingu_host is correct in the next run: the user
# dictionary is written when the first process ends and read by the second.
set -eu
host=$1
data=$2
# Sanitizer builds: libhyphen's own leaks are not ours.
export LSAN_OPTIONS="suppressions=$3${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
dics=$(mktemp -d)
trap 'rm -rf "$dics"' EXIT
[ -f "$data/gr_spl.dat" ] || { echo "no German data: skipped"; exit 0; }
[ "$("$host" "$data" "$dics" check 1031 Quxlbrmf)" = 2 ]
"$host" "$data" "$dics" add 1031 Quxlbrmf
[ "$("$host" "$data" "$dics" check 1031 Quxlbrmf)" = 0 ]
head -c 8 "$dics/standard.dic" | od -An -c | grep -q "W   B   D   K   G   2"
[ "$("$host" "$data" "$dics" hyph 1031 Silbentrennung)" = "Sil=ben=tren=nung" ]
echo "Ein Huas im Garten" | "$host" "$data" "$dics" spell 1031 | grep -q "^Huas: Haus"
echo "lingu_host: ok"
