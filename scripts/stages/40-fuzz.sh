#!/usr/bin/env bash
# Builds the fuzz targets with clang as libFuzzer programs under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs each for a bounded
# time (FUZZ_SECONDS, 60 by default) from the seed corpus and the saved
# regression inputs.  Any finding (crash, failed check, leak, an input that
# takes more than 1 s, memory blow-up) fails the stage and leaves its input
# in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/need-packages.sh cmake make g++ clang libclang-rt-14-dev
seconds=${FUZZ_SECONDS:-60}
jobs=$(nproc)
step() { echo "---- $1: $(( $(date +%s) - $2 )) s"; }
cxx=$(command -v clang++-14 || command -v clang++)
cc=$(command -v clang-14 || command -v clang)

t=$(date +%s)
CC="$cc" CXX="$cxx" cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSEISIO_FUZZ=ON -DSEISIO_BUILD_TESTS=OFF -DSEISIO_BUILD_BENCH=OFF -DSEISIO_BUILD_PROGRAM=OFF \
  -DSEISIO_SANITIZE=address,undefined -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
targets=(seg2_header seg2_traces su segy)
cmake --build build-fuzz -j "$jobs" --target make_seeds "${targets[@]/#/fuzz_}"
step "fuzz build" "$t"

work=build-fuzz/run
rm -rf "$work" build-fuzz/artifacts
mkdir -p "$work" build-fuzz/artifacts
build-fuzz/fuzz/make_seeds "$work/seeds"

export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_one() {
  local t=$1 seeds=$2
  mkdir -p "$work/corpus_$t"
  cp "$work/seeds/$seeds"/* "$work/corpus_$t/"
  [ -d fuzz/regressions ] && find fuzz/regressions -type f -exec cp {} "$work/corpus_$t/" \;
  # -close_fd_mask=2: libFuzzer's own lines go to a copy of standard error,
  # while the target captures fd 2 around each call.
  # -timeout=1: an input (at most the largest seed's 24 KiB) costs
  # milliseconds; a walk of its strings that grows with the square of its
  # size costs seconds: 1 to 5 s for the crafted seeds of shared and
  # overlapping blocks, 37 s for such a file of 64 KiB.
  "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
    -close_fd_mask=2 -print_final_stats=1 -dict=fuzz/seisio.dict \
    -artifact_prefix="build-fuzz/artifacts/$t-" "$work/corpus_$t" > "$work/$t.log" 2>&1
}

t=$(date +%s)
declare -A status
seeds_of() { case "$1" in su|segy) echo "$1" ;; *) echo seg2 ;; esac; }
if [ "$jobs" -ge 3 ]; then
  declare -A pid
  for t_ in "${targets[@]}"; do run_one "$t_" "$(seeds_of "$t_")" & pid[$t_]=$!; done
  for t_ in "${targets[@]}"; do if wait "${pid[$t_]}"; then status[$t_]=0; else status[$t_]=$?; fi; done
else
  for t_ in "${targets[@]}"; do if run_one "$t_" "$(seeds_of "$t_")"; then status[$t_]=0; else status[$t_]=$?; fi; done
fi
step "fuzzing, ${seconds} s per target" "$t"

failed=0
for t_ in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t_.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$t_.log")
  added=$(sed -n 's/^stat::new_units_added: *//p' "$work/$t_.log")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$work/$t_.log")
  cov=$(grep -o 'cov: [0-9]*' "$work/$t_.log" | tail -1 || true)
  echo "fuzz_$t_: exit ${status[$t_]}, ${runs:-?} runs, ${rate:-?} execs/s, ${cov:-cov: ?}, ${added:-?} new inputs, peak ${rss:-?} MB"
  if [ "${status[$t_]}" -ne 0 ]; then
    failed=1
    echo "---- fuzz_$t_ found a problem; the end of its log:"
    grep -vE '^#[0-9]+ ' "$work/$t_.log" | tail -60
  fi
done
if compgen -G "build-fuzz/artifacts/*" >/dev/null; then
  failed=1
  echo "inputs that fail (replay with build-fuzz/fuzz/fuzz_<target> FILE; keep as fuzz/regressions/<fault>):"
  ls -l build-fuzz/artifacts/
fi
exit "$failed"
