#!/usr/bin/env bash
# verinet: Verilog netlists of the examples (one file, one file per module,
# bit by bit, with a global-signals module, with parameters and annotate
# modules, with stub modules), and the counter's netlist simulated with
# Icarus Verilog when it is installed.
# demo-targets: verinet
set -euo pipefail
run() {
  local label=$1 example=$2
  shift 2
  local dir="$OUT/verinet/$label"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$ROOT/examples/$example/database" "$dir/"
  local rc=0
  (cd "$dir" && "$BIN/verinet" -kelmarPath=database -kelmarSnapshot=SkD "$@" >verinet.log 2>&1) || rc=$?
  local written
  written=$(cd "$dir" && find genhdl -type f 2>/dev/null | sort | tr '\n' ' ')
  echo "verinet $example $*: exit $rc in $dir; files: ${written:-none}"
}
run counter counter_hier -savefiles=settings.xml
run counter_mf counter_hier -mf -out=modules -global_signals_unit=globals
run counter_nobus counter_hier -nobus
run counter_globals counter_hier -global_signals_unit=GLOBALS
run counter_annotate counter_hier -block=counter4_tb -generics -generics_filter=DELAY
run counter_block counter_hier -block=REG4 -out=reg4.v
run rc_hier rc_hier -create_missing_models
run verilog_mix verilog_mix -create_missing_models -generics
if command -v iverilog >/dev/null && command -v vvp >/dev/null; then
  dir="$OUT/verinet/counter"
  hdl="$ROOT/examples/counter_hier/hdl"
  if iverilog -g2005 -o "$dir/sim.vvp" -s counter_bench "$dir/genhdl/database.v" "$hdl/cells.v" \
    "$hdl/counter_bench.v" >"$dir/iverilog.log" 2>&1; then
    vvp -n "$dir/sim.vvp" >"$dir/simulation.txt" 2>&1 || true
    echo "verinet counter simulated with Icarus Verilog: $dir/simulation.txt ($(grep -c '^Q=' "$dir/simulation.txt") clocks)"
  else
    echo "verinet counter: Icarus Verilog did not compile the netlist, see $dir/iverilog.log"
  fi
fi
