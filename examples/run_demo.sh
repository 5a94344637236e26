#!/usr/bin/env bash
# The demo's pipeline, on a built tree:
#   bash examples/run_demo.sh <build folder> <output folder>
# makes the example shot record (SEG-2 and SU) in the output folder, runs
# show_gather.pro in GDL on both files through the library of the build
# folder, and leaves the picture in <output folder>/gather.png.
# Needs gdl (Debian gnudatalanguage) and pnmtopng (Debian netpbm).
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: bash examples/run_demo.sh <build folder> <output folder>" >&2
  exit 2
fi
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)

"$build/examples/make_shot_record" "$out"
png="$out/gather.png"
rm -f "$png" "$out/gather.ppm"

# GDL writes two warning lines at start when there is no display; they are
# left out here, everything else it writes to standard error is shown.
export IDL_SEISIO_LIBRARY="$build/idl_seisio.so"
{ gdl -quiet -e "!PATH = '$src/examples' + PATH_SEP(/SEARCH_PATH) + '$src/idl' + PATH_SEP(/SEARCH_PATH) + '$build/idl' + PATH_SEP(/SEARCH_PATH) + !PATH & !QUIET = 1 & show_gather, '$out/shot1001.dat', '$out/shot1001.su', '$png'" \
    2>&1 1>&3 3>&- | sed -e '/Unable to initialize GTK+, is DISPLAY set properly?$/d' \
                         -e '/^WARNING: wxWidgets not initializing/d' >&2; } 3>&1
# GDL exits with 0 also when the script stops on an error: the picture
# tells whether it ran to its end.
if [ ! -s "$png" ]; then
  echo "run_demo.sh: the GDL script did not write $png" >&2
  exit 1
fi
