#!/usr/bin/env bash
# Times seisio_write_su in GDL against a plain WRITEU of the same bytes.
#   bash bench/gdl_write_bench.sh [samples per trace] [traces] [runs]
#                                                  (defaults: 1000, 32768, 5)
# Builds the library (the round trip reads the files back through it) and
# runs bench/gdl_write_bench.pro, writing into a temporary folder (under
# TMPDIR, else /tmp: put TMPDIR on the disk the files are meant for).
set -euo pipefail
cd "$(dirname "$0")/.."
ns="${1:-1000}"
ntr="${2:-32768}"
runs="${3:-5}"
bash scripts/need-packages.sh cmake make g++ gnudatalanguage
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target idl_seisio idl_seisio_ext >/dev/null
dir=$(mktemp -d "${TMPDIR:-/tmp}/seisio_write.XXXXXX")
trap 'rm -rf "$dir"' EXIT
echo "GDL SU write benchmark, $(nproc) cores, $(date +%F), files in $dir"
# GDL complains on standard error when it finds no display; that is all it says there.
IDL_SEISIO_LIBRARY="$PWD/build/idl_seisio.so" \
  gdl -quiet -e "!PATH = '$PWD/idl' + PATH_SEP(/SEARCH_PATH) + '$PWD/build/idl' + PATH_SEP(/SEARCH_PATH) + '$PWD/bench' + PATH_SEP(/SEARCH_PATH) + !PATH & !QUIET = 1 & gdl_write_bench, '$dir', ns=$ns, ntr=$ntr, runs=$runs" \
  2> >(grep -v -e GTK -e wxWidgets >&2)
