#!/usr/bin/env bash
# Makes docs/shot1001.png, the picture of the README's "Looking at the
# data": `seisio plot` of the example shot record that the build writes,
# 800 x 500 pixels.  Run it again when the pictures change; it builds what
# it runs in build-docs/, of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/need-packages.sh cmake make g++ nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core
cmake -S . -B build-docs -DCMAKE_BUILD_TYPE=Release -DSEISIO_BUILD_TESTS=OFF -DSEISIO_BUILD_BENCH=OFF >/dev/null
cmake --build build-docs -j "$(nproc)" --target seisio example_record >/dev/null
# The record is named as the packages ship it, so the title says shot1001.dat.
build-docs/seisio plot --size 800x500 build-docs/examples/record/shot1001.dat -o docs/shot1001.png
