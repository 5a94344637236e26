#!/usr/bin/env bash
# Times the IDL header routines in GDL on large files.
#   bash bench/gdl_headers_bench.sh [samples per trace] [runs]   (defaults: 500, 5)
# Builds the library and make_header_bench_files, writes a SEG-2 file of
# 16,383 traces with 20 strings each and an SU file of 16,000 traces into a
# temporary folder, and runs bench/gdl_headers_bench.pro on them.  Then the
# crafted SEG-2 files of make_crafted_header_files (128 KB to 8 MB: shared
# blocks, blocks inside each other's strings, a file of one long run of
# file descriptor strings), each in a GDL session of its own
# (bench/gdl_crafted_bench.pro), with the session's memory peak above that
# of an idle session (/usr/bin/time, Debian package time) beside its bound
# of 64 MiB plus 16 times the file's size.
set -euo pipefail
cd "$(dirname "$0")/.."
ns="${1:-500}"
runs="${2:-5}"
bash scripts/need-packages.sh cmake make g++ gnudatalanguage time
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target idl_seisio idl_seisio_ext make_header_bench_files make_crafted_header_files >/dev/null
dir=$(mktemp -d "${TMPDIR:-/tmp}/seisio_headers.XXXXXX")
trap 'rm -rf "$dir"' EXIT
./build/bench/make_header_bench_files "$dir" "$ns" >/dev/null
lib="$PWD/build/idl_seisio.so"
echo "GDL header routines, $(nproc) cores, $(date +%F)"
# GDL complains on standard error when it finds no display; that is all it says there.
gdl -quiet -e "!PATH = '$PWD/idl' + PATH_SEP(/SEARCH_PATH) + '$PWD/build/idl' + PATH_SEP(/SEARCH_PATH) + '$PWD/bench' + PATH_SEP(/SEARCH_PATH) + !PATH & !QUIET = 1 & gdl_headers_bench, '$lib', '$dir/headers_16383.sg2', '$dir/headers_16000.su', runs=$runs" \
  2> >(grep -v -e GTK -e wxWidgets >&2)

echo
echo "Crafted SEG-2 files, seisio_read_seg2_headers, medians of 3 runs, the peak of one"
./build/bench/make_crafted_header_files "$dir" >"$dir/crafted.txt"
path="!PATH = '$PWD/idl' + PATH_SEP(/SEARCH_PATH) + '$PWD/build/idl' + PATH_SEP(/SEARCH_PATH) + '$PWD/bench' + PATH_SEP(/SEARCH_PATH) + !PATH & !QUIET = 1"
/usr/bin/time -f %M -o "$dir/idle.txt" gdl -quiet -e "$path" >/dev/null 2>&1
idle=$(tail -1 "$dir/idle.txt")
# The time in one session (medians of three reads), the memory peak of a
# single read in another: GDL 1.0.1 keeps some of the memory of each call,
# so a session of several reads peaks higher.
while read -r family file; do
  line=$(env OMP_NUM_THREADS=1 gdl -quiet -e "$path & gdl_crafted_bench, '$family', '$file', library='$lib'" 2>/dev/null)
  /usr/bin/time -f %M -o "$dir/peak.txt" env OMP_NUM_THREADS=1 \
    gdl -quiet -e "$path & gdl_crafted_bench, '$family', '$file', runs=1, library='$lib'" >/dev/null 2>&1
  peak=$(tail -1 "$dir/peak.txt")
  size=$(stat -c %s "$file")
  awk -v l="$line" -v p="$peak" -v i="$idle" -v s="$size" \
    'BEGIN { printf "%s  peak %.0f MiB (bound %.0f)\n", l, (p - i) / 1024, 64 + 16 * s / 1048576 }'
done <"$dir/crafted.txt"
