#!/usr/bin/env bash
# Runs ctest on a build folder and then says which tests were skipped and
# why: ctest's own summary names them only, and the reason (GTEST_SKIP()'s
# text, a GDL test's line before it exits with 77) is in their output.
#   bash scripts/run-ctest.sh BUILD_DIR [ctest options...]
# Exits with ctest's status.  Needs python3.
set -uo pipefail
dir="$1"
shift
junit="$(cd "$dir" && pwd)/ctest-results.xml"
rm -f "$junit"
ctest --test-dir "$dir" --output-junit "$junit" "$@"
status=$?
if [ -f "$junit" ]; then
  python3 - "$junit" <<'PY'
import re
import sys
import xml.etree.ElementTree as ET

def reason(case):
    out = (case.findtext("system-out") or "").splitlines()
    # GoogleTest: "file:line: Skipped", the reason, "[  SKIPPED ] ...".
    for i, line in enumerate(out):
        if re.search(r": Skipped$", line):
            lines = []
            for l in out[i + 1:]:
                if l.startswith("[  SKIPPED ]"):
                    break
                if l.strip():
                    lines.append(l.strip())
            if lines:
                return " ".join(lines)
    # Other tests print their reason last before they exit.
    said = [l.strip() for l in out if l.strip() and not l.startswith("[")]
    if said:
        return said[-1]
    skipped = case.find("skipped")
    return skipped.get("message", "no reason given") if skipped is not None else "no reason given"

cases = [c for c in ET.parse(sys.argv[1]).getroot().iter("testcase") if c.get("status") in ("notrun", "disabled")]
if not cases:
    print("skipped tests: none")
for c in cases:
    print(f"skipped: {c.get('name')}: {reason(c)}")
PY
fi
exit "$status"
