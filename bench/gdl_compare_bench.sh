#!/usr/bin/env bash
# The routines of this tree against those of release 0.3.0, in GDL, in one
# run, each ratio printed against its limit:
#   bash bench/gdl_compare_bench.sh [copies] [runs]   (defaults: 2000, 3)
# Takes the 0.3.0 routines from the git history (git archive of the
# release's commit, renamed O030_SEISIO_* so that both sets load in one
# session), writes a SEG-2 file of 16,383 traces of 20 strings
# (make_header_bench_files) and <copies> copies of a 24-trace record (the
# real one in SEISIO_REALDATA_DIR, by default /work/shared/realdata, when it
# is there, else one that make_gdl_read_files writes), and runs
# bench/gdl_compare_bench.pro on them.  Then the SU cases of
# bench/gdl_compare_su.pro in a session of their own: seisio_read_su_headers
# on make_header_bench_files' SU file of 16,000 traces, a TRACES window of
# the last 1,000 of 32,768 traces of a 1 GiB file (make_gdl_read_files,
# removed afterwards) against its header query and a read of a file of
# only those traces, and seisio_write_su of 139 MB in both byte orders
# against a WRITEU of the same bytes and a sync.  Then the crafted SEG-2
# files of
# make_crafted_header_files (128 KB to 8 MB), each read once by
# seisio_read_seg2_headers in a GDL session of its own, against the limits
# 0.5 s + 0.05 s per MB and 64 MiB + 4 times the file + the result for the
# session's memory peak above an idle session's (/usr/bin/time, Debian
# package time).
set -euo pipefail
cd "$(dirname "$0")/.."
copies="${1:-2000}"
runs="${2:-3}"
release=eda299f   # 0.3.0
bash scripts/need-packages.sh cmake make g++ gnudatalanguage time git
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target idl_seisio idl_seisio_ext make_header_bench_files \
  make_crafted_header_files make_gdl_read_files >/dev/null
dir=$(mktemp -d "${TMPDIR:-/tmp}/seisio_compare.XXXXXX")
trap 'rm -rf "$dir"' EXIT
lib="$PWD/build/idl_seisio.so"

# The 0.3.0 routines, each renamed in its file and its name.
if ! git cat-file -e "$release^{commit}" 2>/dev/null; then
  echo "gdl_compare_bench: the release's commit $release is not in this checkout's history" >&2
  exit 1
fi
mkdir -p "$dir/release" "$dir/o030"
git archive "$release" idl/ | tar -x -C "$dir/release"
for f in "$dir"/release/idl/*.pro; do
  sed -e 's/seisio_/o030_seisio_/g' -e 's/SEISIO_/O030_SEISIO_/g' "$f" >"$dir/o030/o030_$(basename "$f")"
done

./build/bench/make_header_bench_files "$dir" >/dev/null
real="${SEISIO_REALDATA_DIR:-/work/shared/realdata}/geode_24ch_code4.dat"
if [ -f "$real" ]; then
  record="$real"
else
  echo "($real is not there: the copies are of a written record)"
  ./build/bench/make_gdl_read_files "$dir/written" 1 1 8 1 >/dev/null
  record=$(ls "$dir"/written/records/*.dat | head -1)
fi
mkdir -p "$dir/copies"
for i in $(seq -w 1 "$copies"); do cp "$record" "$dir/copies/r$i.dat"; done

echo "GDL routines against 0.3.0's, $(nproc) cores, $(date +%F)"
path="!PATH = '$PWD/idl' + PATH_SEP(/SEARCH_PATH) + '$PWD/build/idl' + PATH_SEP(/SEARCH_PATH) + '$dir/o030' + PATH_SEP(/SEARCH_PATH) + '$PWD/bench' + PATH_SEP(/SEARCH_PATH) + '$PWD/tests/gdl' + PATH_SEP(/SEARCH_PATH) + !PATH & !QUIET = 1"
# GDL complains on standard error when it finds no display; that is all it says there.
OMP_NUM_THREADS=1 gdl -quiet -e "$path & gdl_compare_bench, '$lib', '$dir/headers_16383.sg2', file_search('$dir/copies/*.dat'), runs=$runs" \
  2> >(grep -v -e GTK -e wxWidgets >&2)

echo
echo "SU routines against 0.3.0's, in a session of their own"
./build/bench/make_gdl_read_files "$dir/window" 1 32768 8132 1000 >/dev/null
mkdir -p "$dir/written_su"
OMP_NUM_THREADS=1 gdl -quiet -e "$path & gdl_compare_su, '$lib', '$dir/headers_16000.su', '$dir/window/window.su', '$dir/window/window_part.su', '$dir/written_su', runs=$runs" \
  2> >(grep -v -e GTK -e wxWidgets >&2)
rm -rf "$dir/window" "$dir/written_su"

echo
echo "Crafted SEG-2 files, seisio_read_seg2_headers, one read in a session of its own"
./build/bench/make_crafted_header_files "$dir" >"$dir/crafted.txt"
/usr/bin/time -f %M -o "$dir/idle.txt" gdl -quiet -e "$path" >/dev/null 2>&1
idle=$(tail -1 "$dir/idle.txt")
while read -r family file; do
  line=$(env OMP_NUM_THREADS=1 /usr/bin/time -f %M -o "$dir/peak.txt" \
    gdl -quiet -e "$path & gdl_crafted_bench, '$family', '$file', runs=1, library='$lib'" 2>/dev/null)
  peak=$(tail -1 "$dir/peak.txt")
  size=$(stat -c %s "$file")
  echo "$line" | awk -v p="$peak" -v i="$idle" -v s="$size" '
    { t = $4; r = $NF; mb = s / 1048576
      tl = 0.5 + 0.05 * s / 1e6; ml = 64 + 4 * mb + r / 1048576; m = (p - i) / 1024
      printf "%-8s %7.3f MB %7.3f s (limit %5.3f) %s   peak %5.0f MiB (limit %4.0f) %s\n", $1, s / 1e6, t, tl,
        (t <= tl ? "ok" : "OVER"), m, ml, (m <= ml ? "ok" : "OVER") }'
done <"$dir/crafted.txt"
