# shellcheck shell=bash
# Sourced by the compare-* scripts: runs two builds of one program the same
# way, each in a fresh folder, and compares everything they leave there.
#
#   compare_two_runs WORK NAME_A PROGRAM_A NAME_B PROGRAM_B SAME_LINE DIFFERENT_LINE
#
# calls `run_side PROGRAM FOLDER` (defined by the caller: it puts the input
# into FOLDER, runs PROGRAM there and records what it printed and its exit
# status, taking out again what is not output) for WORK/NAME_A and then
# WORK/NAME_B, compares both folders with diff -r and prints SAME_LINE, or
# DIFFERENT_LINE and the first 20 lines of the differences. Returns 1 when
# they differ.
compare_two_runs() {
  local work=$1 nameA=$2 programA=$3 nameB=$4 programB=$5 same=$6 different=$7
  local side program
  for side in "$nameA" "$nameB"; do
    program=$programA
    [ "$side" = "$nameB" ] && program=$programB
    rm -rf "${work:?}/$side"
    mkdir -p "$work/$side"
    run_side "$program" "$work/$side"
  done
  if diff -r "$work/$nameA" "$work/$nameB" >"$work/diff.txt"; then
    echo "$same"
    return 0
  fi
  echo "$different"
  head -n 20 "$work/diff.txt"
  return 1
}
