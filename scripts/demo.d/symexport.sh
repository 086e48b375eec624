#!/usr/bin/env bash
# symexport: its version, a switch error with the usage, the symbol mode on
# the example symbols (into a copy of the example project), the
# single-symbol mode on one of them and the export mode on the example design.
# demo-targets: symexport hkpcat
set -euo pipefail
dir="$OUT/symexport"
rm -rf "$dir"
mkdir -p "$dir"
cp -r "$ROOT/examples/symexport/proj" "$dir/project"
"$BIN/symexport" -version
rc=0
"$BIN/symexport" -bogus -file x.tmp | head -3 || rc=$?
rc=0
"$BIN/symexport" -symbol "$dir/project" -file "$ROOT/examples/symexport/symbols.tmp" -notimestamp || rc=$?
echo "symexport -symbol: exit $rc; files in $dir/project:"
find "$dir/project" -type f | sort | sed "s|^$dir/||"
rc=0
"$BIN/symexport" -save_symedit_symbol "$dir/INV.1" -file "$ROOT/examples/symexport/symbols.tmp" -symbolnames INV \
  -notimestamp || rc=$?
echo "symexport -save_symedit_symbol INV: exit $rc; INV.1 in the editor's coordinates:"
if [ -f "$dir/INV.1" ]; then tr -d '\r' <"$dir/INV.1"; fi
# The export mode: the example design's sheets and marked symbols into another
# copy of the example project; the first sheet shows what was written.
cp -r "$ROOT/examples/symexport/proj" "$dir/design"
rc=0
"$BIN/symexport" -export "$dir/design" -file "$ROOT/examples/symexport/design.tmp" -notimestamp || rc=$?
echo "symexport -export: exit $rc; files in $dir/design:"
find "$dir/design" -type f | sort | sed "s|^$dir/||"
if [ -f "$dir/design/sch/top.1" ]; then
  echo "first lines of $dir/design/sch/top.1:"
  head -24 "$dir/design/sch/top.1" | tr -d '\r'
fi
# The import modes: one symbol file, a library and a project of ASCII files
# (examples/symexport/ascii), each into a temporary document file; then the
# project the symbol mode wrote above, when it holds symbols.
ascii="$ROOT/examples/symexport/ascii"
"$BIN/symexport" -load_symedit_symbol "$ascii/demo/sym/res.2" -file "$dir/res.2.tmp"
"$BIN/symexport" -import "$ascii/mega/lib.cfg" -file "$dir/library.tmp"
"$BIN/symexport" -import "$ascii/demo" -file "$dir/demo.tmp"
if [ -d "$dir/project/sym" ]; then
  rc=0
  "$BIN/symexport" -import "$dir/project" -file "$dir/exported.tmp" || rc=$?
  echo "symexport -import of the exported project: exit $rc"
fi
echo "symexport import modes: temporary files in $dir:"
find "$dir" -maxdepth 1 -name '*.tmp' | sort | sed "s|^$dir/||"

# The symbol mode with a parts-database file, on a library of one PCB symbol;
# hkpcat shows the beginning of the (scrambled) file.
mkdir -p "$dir/pcb_project"
rc=0
"$BIN/symexport" -symbol "$dir/pcb_project" -file "$ROOT/examples/symexport/parts.tmp" -hkp "$dir/parts.hkp" \
  -notimestamp || rc=$?
echo "symexport -symbol -hkp: exit $rc"
if [ -f "$dir/parts.hkp" ]; then
  echo "first lines of $dir/parts.hkp:"
  "$BIN/hkpcat" "$dir/parts.hkp" | head -20
fi

# The update mode: the example project into a temporary file, then the
# project the export mode wrote above, whose sheets come back as elements,
# connectors and nets.
rc=0
"$BIN/symexport" -update "$ascii/demo" -file "$dir/update.tmp" || rc=$?
echo "symexport -update of the example project: exit $rc"
if [ -f "$dir/design/sch/top.1" ]; then
  rc=0
  "$BIN/symexport" -update "$dir/design" -fullimport -file "$dir/design-update.tmp" || rc=$?
  echo "symexport -update of the exported design: exit $rc"
  if [ -f "$dir/design-update.tmp" ]; then
    for kind in elem offpage net; do
      echo "  $kind: $(grep -c "^ *$kind " "$dir/design-update.tmp" || true)"
    done
  fi
fi
