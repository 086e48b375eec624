#!/usr/bin/env bash
# netlister: the VHDL-AMS netlists of the four-bit register example and of
# the mixed-signal example, in one file per block and with -onefile, the
# entity of the flip-flop symbol (-gensym; in a copy without the example's
# hand-written hdl/dff.vhd, which the netlister would refuse to overwrite),
# and the SPICE netlist of the mixed-signal example through simwire (-spice).
# demo-targets: netlister simwire runtime_messages
set -euo pipefail
run() {
  local example=$1 label=$2
  shift 2
  local dir="$OUT/netlister/$label"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$ROOT/examples/$example/." "$dir/"
  # WITHOUT: a file of the example the step leaves out of its copy.
  [[ -z ${WITHOUT:-} ]] || rm -f "$dir/$WITHOUT"
  local rc=0
  (cd "$dir" && "$BIN/netlister" "$@" >netlister.log 2>&1) || rc=$?
  local written
  written=$(cd "$dir" && { find genhdl hdl -type f 2>/dev/null || true; } | sort | tr '\n' ' ')
  echo "netlister $*: exit $rc in $dir; files: ${written:-none}"
}
run counter_vhdl counter counter4_tb
run counter_vhdl counter_onefile -onefile counter4_tb
WITHOUT=hdl/dff.vhd run counter_vhdl symbol -gensym lib:dff.1
run vams_mixed mixed amp_tb
run vams_mixed mixed_onefile -onefile amp_tb
run vams_mixed mixed_spice -spice amp_tb
