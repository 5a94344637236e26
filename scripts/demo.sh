#!/usr/bin/env bash
# The main job: builds the library and reads an example file with it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/need-packages.sh cmake make g++ googletest libgtest-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)"
ctest --test-dir build -R 'RealData|Seg2Header.WellFormed' -V | grep -E 'Test|Passed|Skipped'
