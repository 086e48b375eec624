#!/usr/bin/env bash
# netlister: the VHDL-AMS netlist of the four-bit register example, in one
# file per block and with -onefile, and the entity of its flip-flop symbol
# (-gensym).
set -euo pipefail
run() {
  local label=$1
  shift
  local dir="$OUT/netlister/$label"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$ROOT/examples/counter_vhdl/." "$dir/"
  local rc=0
  (cd "$dir" && "$BIN/netlister" "$@" >netlister.log 2>&1) || rc=$?
  local written
  written=$(cd "$dir" && { find genhdl hdl -type f 2>/dev/null || true; } | sort | tr '\n' ' ')
  echo "netlister $*: exit $rc in $dir; files: ${written:-none}"
}
run counter counter4_tb
run counter_onefile -onefile counter4_tb
run symbol -gensym lib:dff.1
