#!/usr/bin/env bash
# simwire, netlister and verinet under an address-space limit (ulimit -v
# 500000, as shared machines set it): each netlists every example as it does
# without one, and a design too large for a small limit is reported, not a
# crash. The check is the release build's address-limit test program (the
# sanitizer build runs it on an unsanitized build of the three programs).
# demo-targets: kelmar_address_limit_test simwire netlister verinet
set -euo pipefail
log="$OUT/address-limit.log"
if SOURCE_DATE_EPOCH=1700000000 "$BIN/../tests/kelmar_address_limit_test" --gtest_brief=1 >"$log" 2>&1; then
  echo "address limit: simwire, netlister and verinet netlist every example under ulimit -v 500000 ($log)"
else
  echo "address limit: FAILED, see $log"
  exit 1
fi
