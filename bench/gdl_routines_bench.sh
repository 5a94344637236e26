#!/usr/bin/env bash
# Times the reading routines in GDL: SEISIO_READ_SEG2 on 2,000 shot records
# against the library's calling order, and SEISIO_READ_SU with TRACES on the
# last 1,000 traces of a 1 GiB SU file of 32,768 traces against that file's
# header query plus reading a file of those traces alone.
#   bash bench/gdl_routines_bench.sh [records] [traces] [runs] [old routines]
#   (defaults: 2000, 32768, 5)
# With a folder of older routines (e.g. git archive v0.2.0 idl | tar -x -C
# /tmp/old, then /tmp/old/idl) the records are timed with them too, and the
# routines' time per record set against theirs (the limit: 1.25).
set -euo pipefail
cd "$(dirname "$0")/.."
records="${1:-2000}"
traces="${2:-32768}"
runs="${3:-5}"
routines="${4:-}"
bash scripts/need-packages.sh cmake make g++ gnudatalanguage
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target idl_seisio idl_seisio_ext make_gdl_read_files >/dev/null
dir=$(mktemp -d "${TMPDIR:-/tmp}/seisio_routines.XXXXXX")
trap 'rm -rf "$dir"' EXIT
window=$(( traces < 1000 ? traces : 1000 ))
./build/bench/make_gdl_read_files "$dir" "$records" "$traces" 8132 "$window" >/dev/null
lib="$PWD/build/idl_seisio.so"
echo "GDL reading routines, $(nproc) cores, $(date +%F)"
# GDL complains on standard error when it finds no display; that is all it says there.
run() {
  OMP_NUM_THREADS=1 gdl -quiet -e "!PATH = '$1' + PATH_SEP(/SEARCH_PATH) + '$PWD/bench' + PATH_SEP(/SEARCH_PATH) + !PATH & !QUIET = 1 & gdl_routines_bench, '$lib', '$dir', runs=$runs$2" \
    2> >(grep -v -e GTK -e wxWidgets >&2)
}
out=$(run "$PWD/idl:$PWD/build/idl" "")
echo "$out"
if [ -n "$routines" ]; then
  old=$(run "$(cd "$routines" && pwd)" ", /records_only")
  echo "$old" | sed -n '/^routines from/,$p'
  new_ms=$(echo "$out" | awk '/seisio_read_seg2 / { print $4 }')
  old_ms=$(echo "$old" | awk '/seisio_read_seg2 / { print $4 }')
  awk -v n="$new_ms" -v o="$old_ms" \
    'BEGIN { printf "records: these routines / the older ones %6.3f   (target <= 1.25)\n", n / o }'
fi
