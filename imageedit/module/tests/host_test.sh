#!/bin/sh
# Runs the framework host headless with libimageedit: it binds the module
# through InitZimDll (slot 33), makes a picture document and prints the
# module's interfaces with the state of each slot (compared with
# host_expected.txt: the three interfaces with their 9, 5 and 98 slots).
# Usage: host_test.sh ZFXHOST LIBIMAGEEDIT WORKDIR
set -eu
host=$1 module=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
export XDG_CONFIG_HOME="$work/config"
"$host" "$module" --headless --slot 33 --init InitZimDll --deinit DeInitZimDll \
  --ini "$work/host.ini" --new zimage4 > "$work/output.txt"
diff -u "$(dirname "$0")/host_expected.txt" "$work/output.txt"
