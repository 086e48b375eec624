#!/usr/bin/env bash
# simwire: SPICE netlists of the example designs. Each example is copied to its
# own folder (simwire opens the design database "database" in the current
# folder) and netlisted with the site configuration found through KRN_HOME.
# demo-targets: simwire runtime_messages
set -euo pipefail
home="$OUT/simwire/krn_home"
mkdir -p "$home/standard"
cp "$ROOT/netlist/spice/data/wirebench.cfg" "$home/standard/wirebench.cfg"
run() {
  local label=$1 example=$2
  shift 2
  local dir="$OUT/simwire/$label"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -r "$ROOT/examples/$example/database" "$dir/"
  local rc=0
  (cd "$dir" && KRN_HOME="$home" "$BIN/simwire" "$@" >simwire.log 2>&1) || rc=$?
  local written
  written=$(cd "$dir" && find . -type f ! -path './database/*' ! -name simwire.log | sort | tr '\n' ' ')
  echo "simwire $*: exit $rc in $dir; files: ${written:-none}"
}
run rc_flat rc_flat rc_tb
run rc_flat_named rc_flat -n rc_tb
run rc_hier rc_hier -h rc_chain_tb
run counter_hier counter_hier -h -x counter4_tb
# A configuration file that does not exist is refused (exit 1) with its name.
nocfg="$OUT/simwire/no_config"
rm -rf "$nocfg"
mkdir -p "$nocfg"
cp -r "$ROOT/examples/rc_flat/database" "$nocfg/"
rc=0
(cd "$nocfg" && KRN_HOME="$home" "$BIN/simwire" -m -kmissing.cfg rc_tb >simwire.log 2>&1) || rc=$?
if [[ $rc -eq 1 ]] && grep -q 'missing.cfg' "$nocfg/simwire.log"; then
  echo "simwire -m -kmissing.cfg rc_tb: refused as it should be (exit 1): $(head -1 "$nocfg/simwire.log")"
else
  echo "simwire -m -kmissing.cfg rc_tb: FAILED, exit $rc, see $nocfg/simwire.log"
  exit 1
fi

# The RC filter once more, with a header file (-g) that holds the analysis,
# simulated by ngspice when it is installed.
sim="$OUT/simwire/rc_flat_sim"
rm -rf "$sim"
mkdir -p "$sim"
cp -r "$ROOT/examples/rc_flat/database" "$sim/"
printf '.tran 10n 4u\n.meas tran vout find v(OUT) at=3u\n' >"$sim/analysis.inc"
(cd "$sim" && KRN_HOME="$home" "$BIN/simwire" -n -ganalysis.inc rc_tb >simwire.log 2>&1)
if command -v ngspice >/dev/null; then
  (cd "$sim" && ngspice -b rc_tb.cir >ngspice.log 2>&1) || true
  echo "ngspice on $sim/rc_tb.cir: $(grep -m1 '^vout' "$sim/ngspice.log" || echo 'no measurement, see ngspice.log')"
fi

# The mixed-signal example with its model files: the Voltra netlist of a SPICE
# source, a Verilog counter and a VHDL-AMS converter, and its netUidMap.
mixed="$OUT/simwire/mixed"
rm -rf "$mixed"
mkdir -p "$mixed"
cp -r "$ROOT/examples/mixed/." "$mixed/"
rc=0
(cd "$mixed" && "$BIN/simwire" -_ -h -kwirebench.cfg tb >simwire.log 2>&1) || rc=$?
echo "simwire -_ -h tb: exit $rc in $mixed; files: genhdl/tb/tb.cir genhdl/tb/netUidMap"
