#!/usr/bin/env bash
# The whole test suite once more under AddressSanitizer (with LeakSanitizer)
# and UndefinedBehaviorSanitizer, in its own build folder; then the
# concurrency test, and seisio check on many files at once, under
# ThreadSanitizer.  Any finding fails the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/need-packages.sh cmake make g++ googletest libgtest-dev libbenchmark-dev \
  nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core python3
jobs=$(nproc)
step() { echo "---- $1: $(( $(date +%s) - $2 )) s"; }

# Every finding stops the program with a non-zero status: UBSan does not
# recover (the build says -fno-sanitize-recover=all), and a leak fails the
# program at its exit.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

# Leaks must fail here: a program that leaks, built the same way, has to be
# refused, or the run below would prove nothing.
t=$(date +%s)
canary=$(mktemp -d)
trap 'rm -rf "$canary"' EXIT
printf '#include <cstdlib>\nint main() { void *volatile p = std::malloc(123); p = nullptr; return 0; }\n' > "$canary/leak.cpp"
g++ -fsanitize=address,undefined -g "$canary/leak.cpp" -o "$canary/leak"
if "$canary/leak" 2> "$canary/leak.err"; then
  echo "LeakSanitizer did not fail a leaking program:"; cat "$canary/leak.err"; exit 1
fi
grep -q 'LeakSanitizer: detected memory leaks' "$canary/leak.err" || { cat "$canary/leak.err"; exit 1; }
echo "LeakSanitizer refuses a leaking program, as it must"
step "leak check canary" "$t"

# GCC's "undefined" leaves out float-cast-overflow; sample conversion to
# float is what the library does most, so it is asked for by name.
t=$(date +%s)
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEISIO_SANITIZE=address,undefined,float-cast-overflow >/dev/null
cmake --build build-asan -j "$jobs"
step "ASan+UBSan build" "$t"
t=$(date +%s)
bash scripts/run-ctest.sh build-asan --output-on-failure -j "$jobs"
step "ASan+UBSan tests" "$t"

t=$(date +%s)
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEISIO_SANITIZE=thread -DSEISIO_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target seisio_concurrency_tests seisio_cli_tests
./build-tsan/tests/seisio_concurrency_tests
# The program under ThreadSanitizer exits with 66 on a finding, which fails
# the test that runs it.
./build-tsan/tests/seisio_cli_tests --gtest_filter='Check.*:Headers.ALongListing*'
step "TSan concurrency tests" "$t"
