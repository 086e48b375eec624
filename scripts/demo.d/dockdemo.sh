#!/usr/bin/env bash
# dockdemo: the docking kit's four panes in their default arrangement, grabbed
# into a picture (on Qt's offscreen platform when no display is set), then a
# saved arrangement written back by the demo.
# demo-targets: dockdemo
set -euo pipefail
dir="$OUT/dockdemo"
rm -rf "$dir"
mkdir -p "$dir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
"$BIN/dockdemo" --size 800x600 --screenshot "$dir/dockdemo.png"
echo "dockdemo: default arrangement at 800x600 in $dir/dockdemo.png"
printf 'Symbol,1,0 0 500 600,Docked,0\nConsole,1,0 0 297 600,Docked,1\n' >"$dir/layout.txt"
"$BIN/dockdemo" --size 800x600 --layout "$dir/layout.txt" --screenshot "$dir/two-panes.png"
echo "dockdemo: two panes in $dir/two-panes.png; the lines written back:"
sed 's/^/  /' "$dir/layout.txt"
