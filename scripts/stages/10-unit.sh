#!/usr/bin/env bash
# Release build of the library, the seisio program and the C-level tests,
# run by ctest (scripts/run-ctest.sh, which then says why each skipped test
# was skipped; the program's tests read its CSV back with python3, and its
# SU and SEG-Y output with segyio, python3-segyio and segyio-bin).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/need-packages.sh cmake make g++ googletest libgtest-dev libbenchmark-dev locales \
  nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core python3 python3-segyio segyio-bin
# A locale with a decimal comma, so the tests can show that numbers in SEG-2
# strings are read the same under it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf-\?8$'; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen || true
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null || echo "warning: locale-gen failed; the locale test will be skipped"
fi
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
bash scripts/run-ctest.sh build --output-on-failure -j "$jobs"
