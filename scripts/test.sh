#!/usr/bin/env bash
# Runs every test of idl_seisio: each stage in scripts/stages installs what it
# needs (one line says what; apt's output goes to out/logs/need-packages.log),
# builds and runs its part.  Prints the time each stage takes and ends with
# the result.
#   bash scripts/test.sh            all stages
#   bash scripts/test.sh 10-unit    only the stages whose names contain 10-unit
set -euo pipefail
cd "$(dirname "$0")/.."
filter="${1:-}"
total_start=$(date +%s)
for stage in scripts/stages/[0-9]*.sh; do
  name=$(basename "$stage" .sh)
  [ -n "$filter" ] && [[ "$name" != *"$filter"* ]] && continue
  echo "==== stage $name"
  start=$(date +%s)
  if ! bash "$stage"; then
    echo "==== stage $name FAILED after $(( $(date +%s) - start )) s (its output is above)"
    exit 1
  fi
  echo "==== stage $name passed in $(( $(date +%s) - start )) s"
done
echo "==== all stages passed in $(( $(date +%s) - total_start )) s"
