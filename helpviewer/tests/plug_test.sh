#!/bin/sh
# A help document inside another program's window, under xvfb-run:
#   plug_test.sh XVFB_RUN HELPVIEWER PLUGHOST HELPCOMPILE WORKDIR OUT.png
# plughost asks for demo.qkh#42 (the viewer is started for it): the X window
# tree shows the viewer's window as the child of the host's window, filling
# it, and following a resize; OUT.png shows topic 42 inside the host. Closing
# the host's window ends the frame and, with nothing else open, the viewer.
# A file that is not a help file is answered at once with frame 0.
set -eu
if [ "${1:-}" != inner ]; then
    xvfb=$1 viewer=$2 host=$3 compile=$4 work=$5 png=$6
    rm -rf "$work"
    mkdir -p "$work/run" "$work/config"
    chmod 700 "$work/run"
    # The manual with its reading topic under id 42.
    src="$(dirname "$0")/../manual"
    cp "$src"/*.htm "$work/"
    sed -e 's/^300=/42=/' "$src/helpviewer.hcf" > "$work/demo.hcf"
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$compile" "$work/demo.hcf" \
        "$work/demo.qkh" > /dev/null
    cp "$(dirname "$viewer")/zhelp" "$work/zhelp"
    exec "$xvfb" -a -s "-screen 0 1024x768x24" sh "$0" inner "$viewer" "$host" "$work" "$png"
fi
viewer=$2 host=$3 work=$4 png=$5
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb
sock="$work/run/zhelp.sock"
log="$work/host.log"
fail() { echo "FAIL: $*"; cat "$log" "$work/host.err" 2>/dev/null; exit 1; }
wait_for() { # condition, what
    i=0
    until eval "$1"; do
        i=$((i + 1)); [ $i -lt 300 ] || fail "$2"; sleep 0.1
    done
}
# The child windows of a window: "id WxH+X+Y" per line.
children() {
    xwininfo -children -id "$1" | awk '/^ +0x/ { for (i = 1; i <= NF; i++)
        if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, g, "+"); print $1, g[1] } }'
}

"$host" --viewer "$viewer" --resize 700x500 --close-after 3000 "$work/demo.qkh#42" \
    > "$log" 2> "$work/host.err" &
hostpid=$!
wait_for 'grep -q "^loaded" "$log"' "no answer from the viewer"
grep -q "^loaded [1-9]" "$log" || fail "the document was not shown"
xid=$(awk '/^window/ { print $2 }' "$log")
wait_for 'grep -q "^resized 700x500" "$log"' "the host did not resize"
sleep 1
kids=$(children "$xid")
[ "$(echo "$kids" | grep -c .)" = 1 ] || fail "host window children: $kids"
echo "$kids" | grep -q " 700x500$" || fail "the help window does not fill the host: $kids"
import -window root "$png"
[ "$(identify -format '%wx%h' "$png")" = 1024x768 ] || fail "no screenshot"
wait $hostpid || fail "the host failed"
wait_for '[ ! -S "$sock" ]' "the viewer did not end with its last frame"

# Not a help file: the host hears of it at once, no box waits for a user.
echo "not a help file" > "$work/bad.qkh"
timeout 60 "$host" --viewer "$viewer" "$work/bad.qkh" > "$log" 2> "$work/host.err" && \
    fail "the host did not report the failed load"
grep -q "^loaded 0" "$log" || fail "no answer 0 for a bad file"
echo "plug-in service: OK"
