#!/usr/bin/env bash
# The real host: GDL reads files through the library's routines
# (idl/*.pro, CALL_EXTERNAL), the install layout and the library lookup are
# checked, and the demo's picture is drawn and looked at.  Runs the ctest
# tests labelled "gdl" and fails if any of them was skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/need-packages.sh cmake make g++ googletest libgtest-dev libbenchmark-dev gnudatalanguage netpbm \
  nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core python3 python3-segyio
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
bash scripts/run-ctest.sh build -L gdl --output-on-failure --no-tests=error -j "$jobs" | tee "$log"
if grep -q -e '\*\*\*Skipped' -e 'Not Run' "$log"; then
  echo "20-gdl: some GDL tests were skipped (is gdl or netpbm missing?)" >&2
  exit 1
fi
