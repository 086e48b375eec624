#!/usr/bin/env bash
# wirebench: a batch run (no window) on the RC example, with a header file
# that holds the analysis, simulated by ngspice when it is installed. The
# settings profile stays in the demo's output folder.
# demo-targets: wirebench simwire spicegui_qt_xvfb_sheet
set -euo pipefail
base="$OUT/wirebench"
rm -rf "$base"
mkdir -p "$base/krn_home/standard"
cp "$ROOT/netlist/spice/data/wirebench.cfg" "$base/krn_home/standard/wirebench.cfg"
export KRN_HOME="$base/krn_home" XDG_CONFIG_HOME="$base/config"
unset ICAPSdir

batch="$base/rc_flat_batch"
mkdir -p "$batch"
cp -r "$ROOT/examples/rc_flat/database" "$batch/"
printf '.tran 10n 4u\n.meas tran vout find v(OUT) at=3u\n' >"$batch/analysis.inc"
rc=0
(cd "$batch" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$BIN/wirebench" -j -p -n -ganalysis.inc rc_tb project_path >wirebench.log 2>&1) || rc=$?
written=$(cd "$batch" && find . -type f ! -path './database/*' ! -name wirebench.log ! -name analysis.inc | sort | tr '\n' ' ')
echo "wirebench -j -p -n -ganalysis.inc rc_tb project_path: exit $rc in $batch; files: ${written:-none}"
if command -v ngspice >/dev/null; then
  (cd "$batch" && ngspice -b rc_tb.cir >ngspice.log 2>&1) || true
  echo "ngspice on $batch/rc_tb.cir: $(grep -m1 '^vout' "$batch/ngspice.log" || echo 'no measurement, see ngspice.log')"
fi

# The property sheet's pages as pictures, on a virtual X display, when
# xvfb-run is installed: the sheet in project mode on the RC example, one
# Create Netlist, a picture of each page, of the Settings File dialog, the
# design chooser and a help window.
sheet_test="$BIN/../tests/spicegui_qt_xvfb_sheet"
if command -v xvfb-run >/dev/null && [ -x "$sheet_test" ]; then
  pictures="$base/pictures"
  if WIREBENCH_GRAB_DIR="$pictures" LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan-suppressions.txt" \
    xvfb-run -a "$sheet_test" --gtest_brief=1 >"$base/pictures.log" 2>&1; then
    echo "wirebench property sheet pictures: $(cd "$pictures" && ls | tr '\n' ' ')in $pictures"
  else
    echo "wirebench property sheet pictures: failed, see $base/pictures.log"
  fi
fi
