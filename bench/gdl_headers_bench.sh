#!/usr/bin/env bash
# Times the IDL header routines in GDL on large files.
#   bash bench/gdl_headers_bench.sh [samples per trace] [runs]   (defaults: 500, 5)
# Builds the library and make_header_bench_files, writes a SEG-2 file of
# 16,383 traces with 20 strings each and an SU file of 16,000 traces into a
# temporary folder, and runs bench/gdl_headers_bench.pro on them.
set -euo pipefail
cd "$(dirname "$0")/.."
ns="${1:-500}"
runs="${2:-5}"
bash scripts/need-packages.sh cmake make g++ gnudatalanguage
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target idl_seisio make_header_bench_files >/dev/null
dir=$(mktemp -d "${TMPDIR:-/tmp}/seisio_headers.XXXXXX")
trap 'rm -rf "$dir"' EXIT
./build/bench/make_header_bench_files "$dir" "$ns" >/dev/null
lib="$PWD/build/idl_seisio.so"
echo "GDL header routines, $(nproc) cores, $(date +%F)"
# GDL complains on standard error when it finds no display; that is all it says there.
gdl -quiet -e "!PATH = '$PWD/idl' + PATH_SEP(/SEARCH_PATH) + '$PWD/bench' + PATH_SEP(/SEARCH_PATH) + !PATH & !QUIET = 1 & gdl_headers_bench, '$lib', '$dir/headers_16383.sg2', '$dir/headers_16000.su', runs=$runs" \
  2> >(grep -v -e GTK -e wxWidgets >&2)
