#!/usr/bin/env bash
# Builds the benchmark programs and runs them once on tiny files: a smoke
# test that every benchmark runs and checks its samples or output.  It never
# judges speed (on tiny files the program's start dominates its ratios).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/need-packages.sh cmake make g++ libbenchmark-dev nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core gnudatalanguage \
  python3-segyio
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target seisio_bench seisio_cli_bench seisio_crafted_bench seisio_segy_bench
start=$(date +%s)
echo "bench smoke: every benchmark runs once on small files and checks what it reads or writes;"
echo "bench smoke: speed is not judged here (the targets are judged on 256 MiB files only)"
echo "bench smoke: seisio_bench, 1 MiB files of each format: the trace read and header query run, their samples checked"
out=$(./build/seisio_bench --seisio_size_mb=1 --benchmark_min_time=0.01 2>&1) || { echo "$out"; exit 1; }
echo "$out" | sed -n '/^idl_seisio on/,$p'
# A benchmark that could not check its file reports an error instead of a time.
if grep -q 'ERROR OCCURRED' <<<"$out"; then
  echo "$out" | grep 'ERROR OCCURRED'
  exit 1
fi
# The seisio program against the library, on small files and 20 shot records.
echo "bench smoke: seisio_cli_bench, 1 MiB files and 20 shot records: seisio headers, check and convert run, their output checked"
out=$(./build/seisio_cli_bench --cli_size_mb=1 --cli_shots=20 --benchmark_min_time=0.01 2>&1) || { echo "$out"; exit 1; }
echo "$out" | sed -n '/^seisio against the library/,$p'
if grep -q 'ERROR OCCURRED' <<<"$out"; then
  echo "$out" | grep 'ERROR OCCURRED'
  exit 1
fi
# The reading routines in GDL, on 20 records and a window of 200 SU traces
# (the benchmark checks what the routines return against the library).
echo "bench smoke: gdl_routines_bench, 20 records and 200 SU traces: what the GDL routines return checked against the library"
out=$(bash bench/gdl_routines_bench.sh 20 200 1 2>&1) || { echo "$out"; exit 1; }
echo "$out"
# GDL writing SU: the benchmark's round trip and report on a small file.
echo "bench smoke: gdl_write_bench, 64 traces of 100 samples: seisio_write_su in GDL, its file read back"
out=$(bash bench/gdl_write_bench.sh 100 64 1 2>&1) || { echo "$out"; exit 1; }
echo "$out" | sed -n '/^GDL SU write benchmark/,$p'
grep -q 'ratio write/WRITEU, big-endian' <<<"$out" || { echo "$out"; exit 1; }
# The SEG-Y reader against the SU reader and segyio, on files of 2 MiB.
echo "bench smoke: seisio_segy_bench, 2 MiB files: the SEG-Y reader and the SU reader run, their samples checked; segyio reads the same SEG-Y files"
out=$(./build/seisio_segy_bench --segy_size_mb=2 --benchmark_min_time=0.01 2>&1) || { echo "$out"; exit 1; }
echo "$out" | sed -n '/^SEG-Y reading/,$p'
if grep -qE 'ERROR OCCURRED|^segyio: ' <<<"$out"; then
  grep -E 'ERROR OCCURRED|^segyio: ' <<<"$out"
  exit 1
fi
# Crafted files whose blocks share bytes, up to half a MB.
echo "bench smoke: seisio_crafted_bench, crafted SEG-2 files up to 0.5 MB: header query, trace read, info and check run"
out=$(./build/seisio_crafted_bench --crafted_max_mb=0.5 --benchmark_min_time=0.01 2>&1) || { echo "$out"; exit 1; }
echo "$out" | sed -n '/^crafted SEG-2 files/,$p'
if grep -q 'ERROR OCCURRED' <<<"$out"; then
  echo "$out" | grep 'ERROR OCCURRED'
  exit 1
fi
echo "benchmark smoke run took $(( $(date +%s) - start )) s"
