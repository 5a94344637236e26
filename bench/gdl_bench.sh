#!/usr/bin/env bash
# Times reading into GDL through idl_seisio against GDL's own READU.
#   bash bench/gdl_bench.sh [size_mb] [runs]    (defaults: 256 MiB, 5 runs)
# Builds the library and the benchmark program, writes an SU file and a
# SEG-2 file (code 4, descaled) of about size_mb MiB into a temporary folder,
# and runs bench/gdl_read_bench.pro on them.
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb="${1:-256}"
runs="${2:-5}"
bash scripts/need-packages.sh cmake make g++ libbenchmark-dev gnudatalanguage
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target idl_seisio idl_seisio_ext seisio_bench >/dev/null
dir=$(mktemp -d "${TMPDIR:-/tmp}/seisio_gdl.XXXXXX")
trap 'rm -rf "$dir"' EXIT
./build/seisio_bench --seisio_write_only --seisio_dir="$dir" --seisio_size_mb="$size_mb" \
  --seisio_only=su,seg2_code4 >"$dir/files.txt"
su=$(awk '$1 == "su" { print $2 }' "$dir/files.txt")
seg2=$(awk '$1 == "seg2_code4" { print $2 }' "$dir/files.txt")
lib="$PWD/build/idl_seisio.so"
echo "GDL read benchmark, $(nproc) cores, $(date +%F)"
cd bench
# GDL complains on standard error when it finds no display; that is all it says there.
gdl -quiet -e "gdl_read_bench, '$lib', '$su', '$seg2', runs=$runs" 2> >(grep -v -e GTK -e wxWidgets >&2)
