#!/usr/bin/env bash
# seisio report's page opened in a real browser, headless Chromium
# (Debian's chromium): the ctest tests labelled "browser"; fails if any
# was skipped.  The screenshot is left in build/report_screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/need-packages.sh cmake make g++ googletest libgtest-dev libbenchmark-dev \
  nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core python3 chromium
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target seisio seisio_report_browser_tests
log=$(mktemp)
trap 'rm -f "$log"' EXIT
bash scripts/run-ctest.sh build -L browser --output-on-failure --no-tests=error -j "$jobs" | tee "$log"
if grep -q -e '\*\*\*Skipped' -e 'Not Run' "$log"; then
  echo "15-browser: the browser test was skipped (is chromium missing?)" >&2
  exit 1
fi
