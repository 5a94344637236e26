#!/usr/bin/env bash
# The main job: installs what it needs, builds the library, makes a synthetic
# 48-channel shot record as SEG-2 and SU files, reads both in GDL through
# CALL_EXTERNAL (idl/seisio_read_seg2.pro, idl/seisio_read_su.pro), prints
# their header values and draws the gather into out/demo/gather.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/need-packages.sh cmake make g++ googletest libgtest-dev gnudatalanguage netpbm \
  nlohmann-json3-dev libcli11-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target idl_seisio make_shot_record seisio >/dev/null
bash examples/run_demo.sh build out/demo
echo "The picture of the gather: $(pwd)/out/demo/gather.png"
