#!/usr/bin/env bash
# simwire: SPICE netlists of the example designs. Each example is copied to its
# own folder (simwire opens the design database "database" in the current
# folder) and netlisted with the site configuration found through KRN_HOME.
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
run rc_hier rc_hier -h rc_chain_tb
run counter_hier counter_hier -h -x counter4_tb
run no_config rc_flat -m -kmissing.cfg rc_tb
