#!/usr/bin/env bash
# symedit: the example AND gate edited through a Tcl command in a batch run
# and read back by a second run (on Qt's offscreen platform when no display
# is set; a batch run needs none).
# demo-targets: symedit
set -euo pipefail
dir="$OUT/symedit"
rm -rf "$dir"
mkdir -p "$dir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
cp "$ROOT/examples/symedit/and2.sym" "$dir/"
cd "$dir"
status=0
"$BIN/symedit" -noini -file and2.sym -execute "symbol attribute set VALUE 74HC08; symbol save" || status=$?
echo "symedit: set VALUE and saved and2.sym, exit code $status"
status=0
value=$("$BIN/symedit" -noini -file and2.sym -execute "puts [symbol attribute get VALUE]") || status=$?
echo "symedit: read back VALUE = $value, exit code $status"
