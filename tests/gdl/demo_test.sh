#!/usr/bin/env bash
# The demo's pipeline as the README's main job runs it (without installing
# and building): examples/run_demo.sh on this build, then the picture it
# wrote is decoded with netpbm's pngtopnm and checked against the gather.
#   demo_test.sh <source folder> <build folder> <output folder> <check_picture>
# The layout numbers passed to check_picture are those of show_gather.pro.
set -euo pipefail
src=$1 build=$2 out=$3 check=$4
export OMP_NUM_THREADS=1  # GDL needs no thread per core here
rm -rf "$out"
log=$(bash "$src/examples/run_demo.sh" "$build" "$out")
echo "$log"
png="$out/gather.png"
grep -q "^picture  *$png (664 x 1100 pixels)$" <<<"$log" || { echo "FAIL the demo did not report its picture"; exit 1; }
grep -q "^SEG-2 and SU traces  *largest difference 0 over 96000 samples$" <<<"$log" ||
  { echo "FAIL the SEG-2 and SU files did not read to the same samples"; exit 1; }
for want in "  traces  *48" "  samples per trace  *2000" "  sample interval  *0.00025 s" \
            "  channels  *1 to 48" "  source at  *10 m" "  receivers  *12 to 106 m, 2 m apart" \
            "  offsets  *2 to 96 m, 2 m apart"; do
  [ "$(grep -c "^$want$" <<<"$log")" -eq 2 ] || { echo "FAIL the demo did not print '$want' for both files"; exit 1; }
done
# The geometry, read through the header routines, agrees between the files.
grep -q "^SEG-2 and SU geometry  *the same$" <<<"$log" ||
  { echo "FAIL the SEG-2 and SU files do not give the same geometry"; exit 1; }
pngtopnm "$png" > "$out/decoded.ppm"
"$check" "$out/decoded.ppm" "$out/shot1001.su" 664 1100 72 84 12 1000
