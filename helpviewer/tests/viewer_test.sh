#!/bin/sh
# The real viewer under xvfb-run, driven by the helpsend client:
#   viewer_test.sh XVFB_RUN HELPVIEWER HELPSEND WORKDIR OUT.png
# A request raises the window a client opened (no second one), a second
# start hands its command line over and ends, help on help opens the
# bundled manual, a client's quit closes only its windows, a client finds
# no viewer and starts one (replacing the socket a killed one left), and
# the last quit ends the viewer. OUT.png shows the frame with two windows.
set -eu
if [ "${1:-}" != inner ]; then
    xvfb=$1 viewer=$2 send=$3 work=$4 png=$5
    rm -rf "$work"
    mkdir -p "$work/run" "$work/config"
    chmod 700 "$work/run"
    cp "$(dirname "$viewer")/helpviewer.hlp" "$work/demo.qkh"
    cp "$(dirname "$viewer")/zhelp" "$work/zhelp"
    exec "$xvfb" -a -s "-screen 0 1024x768x24" sh "$0" inner "$viewer" "$send" "$work" "$png"
fi
viewer=$2 send=$3 work=$4 png=$5
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
sock="$work/run/zhelp.sock"
fail() { echo "FAIL: $*"; exit 1; }
wait_for() { # condition, what
    i=0
    until eval "$1"; do
        i=$((i + 1)); [ $i -lt 150 ] || fail "$2"; sleep 0.1
    done
}

"$viewer" &
pid=$!
wait_for '[ -S "$sock" ]' "the viewer did not listen"
"$send" --as editor HELP_GET_BY_ID "$work/demo.qkh" 300 || fail "request not taken"
timeout 30 "$viewer" "$work/demo.qkh" 400 || fail "second start did not hand over"
kill -0 $pid || fail "the first viewer ended"
"$send" HELP_ON_HELP || fail "help on help not taken"
sleep 2
import -window root "$png"
[ "$(identify -format '%wx%h' "$png")" = 1024x768 ] || fail "no screenshot"

# The editor's window goes; the manual (opened for nobody) keeps the viewer.
"$send" --as editor HELP_QKAPPQUIT
sleep 1
kill -0 $pid || fail "quit of the editor ended the viewer"
kill $pid
wait $pid || true

# Nothing listens (a stale socket may be left): the client starts a viewer.
"$send" --as editor HELP_GET_BY_ID "$work/demo.qkh" 200 || fail "client did not start the viewer"
[ -S "$sock" ] || fail "the started viewer does not listen"
"$send" --as editor HELP_QKAPPQUIT || fail "quit not taken"
wait_for '[ ! -e "$sock" ]' "the viewer did not end after the last quit"
grep -q '^MDIFrameState=' "$work/config/zhelp.ini" || fail "the frame was not saved"
echo "helpviewer screenshot: $png"
