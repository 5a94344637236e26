#!/usr/bin/env bash
# The main job: installs what it needs, builds the library, makes a synthetic
# 48-channel shot record as SEG-2 and SU files, reads both in GDL through
# CALL_EXTERNAL (idl/seisio_read_seg2.pro, idl/seisio_read_su.pro), prints
# their header values and draws the gather into out/demo/gather.png.
#
# It builds in build-demo/, of its own, what it runs (the library, the
# record's generator and the seisio program) and nothing else: no tests nor
# benchmarks, so it needs none of their packages and configures without
# their warnings, and leaves the tests' build/ as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/need-packages.sh cmake make g++ gnudatalanguage netpbm nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=Release -DSEISIO_BUILD_TESTS=OFF -DSEISIO_BUILD_BENCH=OFF >/dev/null
cmake --build build-demo -j "$(nproc)" --target idl_seisio make_shot_record seisio >/dev/null
bash examples/run_demo.sh build-demo out/demo
echo "The picture of the gather: $(pwd)/out/demo/gather.png"
