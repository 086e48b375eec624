#!/usr/bin/env bash
# verinet: Verilog netlists of the four-bit counter example, in one file and
# in one file per module, with the settings file.
set -euo pipefail
run() {
  local label=$1
  shift
  local dir="$OUT/verinet/$label"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$ROOT/examples/counter_hier/database" "$dir/"
  local rc=0
  (cd "$dir" && "$BIN/verinet" -kelmarPath=database -kelmarSnapshot=SkD "$@" >verinet.log 2>&1) || rc=$?
  local written
  written=$(cd "$dir" && find genhdl -type f 2>/dev/null | sort | tr '\n' ' ')
  echo "verinet $*: exit $rc in $dir; files: ${written:-none}"
}
run counter -savefiles=settings.xml
run counter_mf -mf -out=modules -global_signals_unit=globals
run counter_block -block=REG4 -out=reg4.v
