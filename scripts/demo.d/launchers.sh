#!/usr/bin/env bash
# symconv and envlaunch on a demo installation (KRN_HOME) made here. envlaunch,
# linked as the application "hello", starts a demo script; symconv opens a
# file in the older symbol editor (a demo script), then in a stand-in for the
# schematic editor (the test server fake_penmark) that refuses it.
# demo-targets: envlaunch symconv fake_penmark
set -euo pipefail
dir="$OUT/launchers"
rm -rf "$dir"
home="$dir/krn_home"
mkdir -p "$home/standard" "$home/demo/linux64/bin" "$home/symedit/linux64" "$dir/bin"
mkdir -m 700 "$dir/sockets"
export KRN_HOME="$home" NVX_HOME="$dir/nvx_home" KRN_PLATFORM=linux64 XDG_RUNTIME_DIR="$dir/sockets"

printf '[hello]\nFamilyDir=demo\nArgPrefix=--greet\n' >"$home/standard/envlaunch.ini"
cat >"$home/demo/linux64/bin/hello" <<'SCRIPT'
#!/bin/sh
echo "hello: started as $0 with $# arguments:"
for a in "$@"; do echo "  [$a]"; done
exit 3
SCRIPT
chmod +x "$home/demo/linux64/bin/hello"
ln -s "$BIN/envlaunch" "$dir/bin/hello"
rc=0
"$dir/bin/hello" world "two words" || rc=$?
if [[ $rc -eq 3 ]]; then
  echo "envlaunch as hello: exit 3, the exit code of the program it started"
else
  echo "envlaunch as hello: FAILED, exit $rc where the program it started ended with 3"
  exit 1
fi

cat >"$home/symedit/linux64/symedit.exe_old" <<'SCRIPT'
#!/bin/sh
echo "older symbol editor opens: $*"
SCRIPT
chmod +x "$home/symedit/linux64/symedit.exe_old"
rc=0
"$BIN/symconv" "my file.sym" -x || rc=$?
echo "symconv without the schematic editor: exit $rc"

if [ -x "$BIN/fake_penmark" ]; then
  mkdir -p "$home/lb/linux64/bin"
  ln -s "$BIN/fake_penmark" "$home/lb/linux64/bin/penmark"
  rc=0
  SKEDRA_FAKE_PENMARK_OPEN=refuse SKEDRA_FAKE_PENMARK_LOG="$dir/penmark.log" "$BIN/symconv" "my file.sym" -x || rc=$?
  echo "symconv with a schematic editor that refuses: exit $rc; what the editor received:"
  sed 's/^/  /' "$dir/penmark.log"
fi
