#!/usr/bin/env bash
# Runs the example host in a scratch folder and compares its output with the
# expected text. Usage: host_test.sh <dbengine_host> <expected output>
set -euo pipefail
host=$1
expected=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$host" "$scratch/data" > "$scratch/out.txt"
# The connect string names the scratch folder; print it as <folder>.
sed "s|$scratch/data|<folder>|g" "$scratch/out.txt" | diff -u "$expected" -
test -s "$scratch/data/example.zdb"
