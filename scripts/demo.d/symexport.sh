#!/usr/bin/env bash
# symexport: its version, a switch error with the usage, and the symbol mode
# on the example symbols (a project folder made here).
set -euo pipefail
dir="$OUT/symexport"
rm -rf "$dir"
mkdir -p "$dir/project"
"$BIN/symexport" -version
rc=0
"$BIN/symexport" -bogus -file x.tmp | head -3 || rc=$?
rc=0
"$BIN/symexport" -symbol "$dir/project" -file "$ROOT/examples/symexport/symbols.tmp" -notimestamp || rc=$?
echo "symexport -symbol: exit $rc; files in $dir/project:"
find "$dir/project" -type f | sort | sed "s|^$dir/||"
