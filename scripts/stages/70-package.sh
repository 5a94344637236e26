#!/usr/bin/env bash
# Packages: makes the five release packages with scripts/package.sh and tests
# each one as a user gets it, unpacked into a fresh folder outside the build
# trees:
#   - every package holds exactly the files its build promises
#     (<build>/package_contents.txt: the archives under one folder named after
#     the package), and no file in it holds the source folder's path;
#   - the tarball (unpacked under a path with blanks and non-ASCII letters) and
#     the .deb (dpkg-deb -x into a root folder): GDL, with nothing set but its
#     path (the package's routine folder), reads the bundled SEG-2 and SU files
#     through seisio_read_seg2 and seisio_read_su to the same samples as the
#     build's library reads from them; SEISIO_VERSION() and seisio --version
#     give the version, seisio info reads both files;
#   - the .deb: lintian finds no errors and no warnings; as root, an older version of the same
#     tree is installed with dpkg -i, this one over it, read from /usr, and
#     removed with dpkg -r, leaving nothing behind;
#   - the zips, under wine: the DLL loaded from the unpacked folder (the 64-bit
#     one under blanks and non-ASCII letters) reads both bundled files to
#     exactly the samples the Linux library reads from them, and seisio.exe
#     info reads them;
#   - the IDL package (idl_seisio-<version>.zip), unpacked as IPM lays it out,
#     into <packages>/idl_seisio/ (under blanks and non-ASCII letters), with
#     no folder of its own around it: its idlpackage.json names it and its
#     version; GDL with only +<packages> on its path (expanded as IDL expands
#     it) reads both examples, and their header values, through the library
#     of bin/bin.linux.x86_64/ to the build's samples; SEISIO_PLATFORM_FOLDER
#     names each platform's folder from its !VERSION; without this
#     platform's folder the message names it; under wine both DLLs read the
#     examples from their folders and both seisio.exe run info.
# The seisio checks are skipped, saying so, for a package without the program.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$(pwd)
stage_start=$(date +%s)
step_start=$stage_start
step_done() {  # prints how long the step since the last call took
  local now
  now=$(date +%s)
  echo "package: $1 in $(( now - step_start )) s"
  step_start=$now
}
fail() {
  echo "package: FAILED: $*" >&2
  exit 1
}

# ------------------------------------------------------------ packages
bash scripts/need-packages.sh cmake make g++ dpkg-dev file mingw-w64 googletest \
  gnudatalanguage lintian unzip wine wine64 wine32:i386 nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core python3 help2man
step_done "packages installed"
bash scripts/package.sh
step_done "five packages made"

out="$src/out/packages"
info() { sed -n "s/^$2=//p" "$1/package_info.txt"; }
version=$(info build-pkg-deb version)
tarball=$(info build-pkg-linux file)
deb=$(info build-pkg-deb file)
zip32=$(info build-win-i686 file)
zip64=$(info build-win-x86_64 file)
idlzip=$(info build-pkg-linux/idlpackage file)
(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the packages"
for f in "$tarball" "$deb" "$zip32" "$zip64" "$idlzip"; do
  grep -q "  $f\$" "$out/SHA256SUMS" || fail "SHA256SUMS does not list $f"
done

work=$(mktemp -d)
installed=""
cleanup() {
  if [ -n "$installed" ]; then
    dpkg -r idl-seisio >/dev/null 2>&1 || true
  fi
  [ "$(type -t wine_stop)" = function ] && wine_stop
  rm -rf "$work"
}
trap cleanup EXIT
# Blanks and letters outside ASCII, as in a user's folder names.
odd="$work/Données sismiques/Ölfeld Süd"

# ------------------------------------------------------------ checks
# check_contents LABEL BUILD ROOT: the files (and links) under ROOT are
# exactly those BUILD promises.
check_contents() {
  local label=$1 build=$2 root=$3
  if ! diff -u --label "promised by $build/package_contents.txt" --label "in the $label" \
       <(sort "$build/package_contents.txt") \
       <(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | sort); then
    fail "$label: its files differ from the files promised"
  fi
  echo "$label: $(wc -l <"$build/package_contents.txt") files, as promised"
  if grep -rlF -- "$src" "$root"; then
    fail "$label: the files above hold the source folder's path $src"
  fi
}

# gdl_call LOG PATH STATEMENT: runs one GDL statement with PATH (expanded as
# IDL expands a path: "+<folder>" is every folder under it that holds
# routines) in front of GDL's own path and nothing else set; its output goes
# to LOG.  Anything on standard error but GDL's two lines about a missing
# display fails.
gdl_call() {
  local log=$1 path=$2 statement=$3 err
  err=$(env -u IDL_SEISIO_LIBRARY -u DISPLAY OMP_NUM_THREADS=1 \
        gdl -quiet -e "!PATH = EXPAND_PATH('$path') + PATH_SEP(/SEARCH_PATH) + !PATH & !QUIET = 1 & $statement" \
        2>&1 >"$log" </dev/null |
        sed -e '/Unable to initialize GTK+, is DISPLAY set properly?$/d' \
            -e '/^WARNING: wxWidgets not initializing/d') || true
  if [ -n "$err" ]; then
    cat "$log"
    fail "GDL wrote to standard error: $err"
  fi
}

# reference BUILD EXAMPLES PREFIX: what the build's library and the source
# routines (with those the build writes) read from EXAMPLES/shot1001.dat and .su, into PREFIX{seg2,su}.bin.
reference() {
  local build=$1 examples=$2 prefix=$3
  gdl_call "${prefix}log" "$src/idl:$src/$build/idl:$src/tests/package" \
    "package_read, '$examples/shot1001.dat', '$examples/shot1001.su', '$prefix', LIBRARY='$src/$build/idl_seisio.so'"
  for f in seg2 su; do
    [ -s "$prefix$f.bin" ] || { cat "${prefix}log"; fail "the build's library did not read the $f example"; }
  done
}

# check_gdl_read LABEL BUILD TOP ROUTINES EXAMPLES [PATH]: GDL with only
# ROUTINES (or PATH, which holds it) on its path reads both examples,
# finding the library inside TOP by itself, to the build's samples;
# SEISIO_VERSION() gives the version.
check_gdl_read() {
  local label=$1 build=$2 top=$3 routines=$4 examples=$5 path=${6:-$4}
  local w="$work/${label// /_}."
  reference "$build" "$examples" "${w}ref."
  gdl_call "${w}log" "$path:$src/tests/package" \
    "package_read, '$examples/shot1001.dat', '$examples/shot1001.su', '${w}', /VERSION, /HEADERS"
  sed "s/^/  /" "${w}log"
  grep -qxF "routines $routines" "${w}log" || fail "$label: the routines did not come from $routines"
  grep -qxF "headers 48 48 receivers 106.00 106.00" "${w}log" ||
    fail "$label: the header routines did not give the 48 traces' headers"
  grep -qF "library $top/" "${w}log" || fail "$label: the library found is not the package's"
  grep -qxF "version $version" "${w}log" || fail "$label: SEISIO_VERSION() is not $version"
  for f in seg2 su; do
    [ -s "$w$f.bin" ] || fail "$label: GDL did not read the $f example"
    cmp "$w$f.bin" "${w}ref.$f.bin" || fail "$label: the $f samples differ from the build's"
  done
  echo "$label: GDL read both examples through the package's routines and library, the build's samples"
}

# check_program LABEL PROGRAM EXAMPLES [RUNNER]: seisio --version and
# seisio info on both examples, when the package has the program.
check_program() {
  local label=$1 program=$2 examples=$3 runner=${4:-}
  if [ ! -e "$program" ]; then
    echo "$label: no seisio program in this package (this build has none): its checks are skipped"
    return
  fi
  local log="$work/${label// /_}.seisio"
  $runner "$program" --version >"$log" 2>&1 </dev/null || { cat "$log"; fail "$label: seisio --version failed"; }
  grep -qF "$version" "$log" || { cat "$log"; fail "$label: seisio --version does not say $version"; }
  for f in shot1001.dat shot1001.su; do
    $runner "$program" info "$examples/$f" >"$log" 2>&1 </dev/null ||
      { cat "$log"; fail "$label: seisio info $f failed"; }
  done
  echo "$label: seisio --version says $version, seisio info read both examples"
}

# check_dll_read LABEL BUILD DLL EXAMPLES: under wine, BUILD's
# seisio_read_record.exe loads DLL and reads both examples to exactly the
# samples the Linux library reads from them.
check_dll_read() {
  local label=$1 build=$2 dll=$3 examples=$4 f file
  [ -e "$build/seisio_read_record.exe" ] || fail "$build/seisio_read_record.exe is missing (a build without tests?)"
  local w="$work/${label// /_}."
  reference build-pkg-linux "$examples" "${w}ref."
  for f in seg2 su; do
    file="$examples/shot1001.dat"; [ "$f" = su ] && file="$examples/shot1001.su"
    (cd / && wine "$src/$build/seisio_read_record.exe" "$dll" "$f" "$file" "$w$f.bin") \
      >"${w}log" 2>&1 </dev/null || { cat "${w}log"; fail "$label: the DLL did not read the $f example"; }
    tr -d '\r' <"${w}log" | sed 's/^/  /'
    cmp "$w$f.bin" "${w}ref.$f.bin" || fail "$label: the DLL's $f samples differ from the Linux library's"
  done
  echo "$label: the DLL from the unpacked folder read both examples to the Linux library's samples"
}

# check_man LABEL PAGE: the manual page (help2man's, from seisio --help)
# is there, of this version, and tells of every command.
check_man() {
  local label=$1 page=$2 text
  [ -f "$page" ] || fail "$label: no manual page at $page"
  if [[ "$page" == *.gz ]]; then text=$(gzip -dc "$page"); else text=$(cat "$page"); fi
  grep -qF "\"seisio $version\"" <<<"$text" || fail "$label: the manual page is not of seisio $version"
  for command in info headers check convert; do
    grep -qx "$command" <<<"$text" || fail "$label: the manual page has no entry for $command"
  done
  echo "$label: the manual page is seisio $version's"
}

# ------------------------------------------------------------ the tarball
dest="$odd/linux"
top="$dest/${tarball%.tar.gz}"
mkdir -p "$dest"
tar -xzf "$out/$tarball" -C "$dest"
check_contents tarball build-pkg-linux "$dest"
check_gdl_read tarball build-pkg-linux "$top" "$top/idl" "$top/examples"
check_program tarball "$top/bin/seisio" "$top/examples"
check_man tarball "$top/share/man/man1/seisio.1"
step_done "tarball checked"

# ------------------------------------------------------------ the .deb
deb_root="$work/deb root"
dpkg-deb -x "$out/$deb" "$deb_root"
check_contents ".deb (dpkg-deb -x)" build-pkg-deb "$deb_root"
check_gdl_read ".deb (dpkg-deb -x)" build-pkg-deb "$deb_root" "$deb_root/usr/share/idl_seisio/idl" \
  "$deb_root/usr/share/idl_seisio/examples"
check_program ".deb (dpkg-deb -x)" "$deb_root/usr/bin/seisio" "$deb_root/usr/share/idl_seisio/examples"
check_man ".deb (dpkg-deb -x)" "$deb_root/usr/share/man/man1/seisio.1.gz"
dpkg-deb -f "$out/$deb" Package Version Architecture Depends | sed 's/^/  /'
lintian_ok=yes
lintian --fail-on error,warning "$out/$deb" >"$work/lintian.log" 2>&1 || lintian_ok=""
grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/  lintian: /' || true
[ -n "$lintian_ok" ] || fail ".deb: lintian reports errors or warnings"
echo ".deb: lintian reports no errors and no warnings"
step_done ".deb checked"

# dpkg -i: an older version, this one over it, then dpkg -r.
dpkg_quiet() {  # dpkg with its output in a log; waits for another install's lock
  local log="$work/dpkg.log" k
  for k in $(seq 1 60); do
    if dpkg "$@" >"$log" 2>&1 </dev/null; then return 0; fi
    grep -q "lock" "$log" || { cat "$log"; fail "dpkg $* failed"; }
    sleep 5
  done
  cat "$log"
  fail "dpkg $*: the dpkg lock stayed held"
}
installed_version() { dpkg-query -W -f='${Status} ${Version}' idl-seisio 2>/dev/null || true; }
if [ "$(id -u)" -ne 0 ]; then
  echo ".deb: not root, so dpkg -i and dpkg -r are not tried"
else
  IFS=. read -r major minor patch <<<"$version"
  if [ "$patch" -gt 0 ]; then older="$major.$minor.$((patch - 1))"
  elif [ "$minor" -gt 0 ]; then older="$major.$((minor - 1)).99"
  else older="$((major - 1)).99.99"; fi
  bash scripts/package.sh --version "$older" --out "$work/older" deb
  if [ -n "$(installed_version)" ] && [[ "$(installed_version)" != *not-installed* ]]; then
    echo ".deb: removing the idl-seisio installed before this test ($(installed_version))"
    dpkg_quiet -r idl-seisio
  fi
  installed=yes
  dpkg_quiet -i "$work/older/idl-seisio_${older}_$(dpkg --print-architecture).deb"
  [ "$(installed_version)" = "install ok installed $older" ] || fail ".deb: $older is not installed: $(installed_version)"
  gdl_call "$work/older.log" /usr/share/idl_seisio/idl "print, seisio_version()"
  grep -qxF "$older" "$work/older.log" || fail ".deb: SEISIO_VERSION() of $older says $(cat "$work/older.log")"
  dpkg_quiet -i "$out/$deb"
  [ "$(installed_version)" = "install ok installed $version" ] || fail ".deb: $version is not installed: $(installed_version)"
  echo ".deb: $version installed with dpkg -i over $older"
  diff -u --label "promised" --label "installed (dpkg -L)" \
    <(sed 's|^|/|' build-pkg-deb/package_contents.txt | sort) \
    <(dpkg -L idl-seisio | while read -r p; do [ -f "$p" ] && echo "$p"; done | sort) ||
    fail ".deb: the installed files differ from the promised ones"
  check_gdl_read ".deb (installed)" build-pkg-deb /usr /usr/share/idl_seisio/idl /usr/share/idl_seisio/examples
  check_program ".deb (installed)" /usr/bin/seisio /usr/share/idl_seisio/examples
  dpkg_quiet -r idl-seisio
  installed=""
  [[ -z "$(installed_version)" || "$(installed_version)" == *not-installed* ]] ||
    fail ".deb: after dpkg -r: $(installed_version)"
  while read -r f; do
    [ ! -e "/$f" ] || fail ".deb: /$f is left after dpkg -r"
    d=$(dirname "/$f")
    if [[ "$d" == *idl_seisio* || "$d" == *idl-seisio* ]] && [ -e "$d" ]; then
      fail ".deb: the folder $d is left after dpkg -r"
    fi
  done <build-pkg-deb/package_contents.txt
  echo ".deb: dpkg -r left none of its files and folders"
fi
step_done ".deb installed, upgraded and removed"

# ------------------------------------------------------------ the zips
source scripts/wine-prefix.sh
wine_start
step_done "wine prefix ready"
for arch in i686 x86_64; do
  build="build-win-$arch"
  zip=$(info "$build" file)
  label="zip ${zip##*-}"
  label="${label%.zip}"
  if [ "$arch" = x86_64 ]; then dest="$odd/windows"; else dest="$work/zip32"; fi
  mkdir -p "$dest"
  unzip -q "$out/$zip" -d "$dest"
  top="$dest/${zip%.zip}"
  check_contents "$label" "$build" "$dest"
  check_dll_read "$label" "$build" "$top/bin/idl_seisio.dll" "$top/examples"
  check_program "$label" "$top/bin/seisio.exe" "$top/examples" wine
  check_man "$label" "$top/share/man/man1/seisio.1"
  step_done "$label checked"
done

# ------------------------------------------------------------ the IDL package
# IPM unpacks the zip into a folder named after the package, in the folder
# of IDL_PACKAGE_PATH, and puts "+" that folder on the path.
label="IDL package"
packages="$odd/IDL packages"
pkg="$packages/idl_seisio"
mkdir -p "$pkg"
unzip -q "$out/$idlzip" -d "$pkg"
# The listing is taken whole first: grep -q stops reading at its first match,
# and unzip, killed by SIGPIPE, would fail the pipeline.
listing=$(unzip -Z1 "$out/$idlzip")
grep -qx idlpackage.json <<<"$listing" || fail "$label: idlpackage.json is not at the zip's top level"
[ "$(cut -d/ -f1 <<<"$listing" | sort -u | wc -l)" -gt 1 ] ||
  fail "$label: the zip's files lie in one folder, which IPM would not unpack as the package"
{
  sed -e "s|^${tarball%.tar.gz}/||" -e 's#^\(bin\|lib\)/#bin/bin.linux.x86_64/#' build-pkg-linux/package_contents.txt
  sed -n "s|^${zip32%.zip}/bin/|bin/bin.x86/|p" build-win-i686/package_contents.txt
  sed -n "s|^${zip64%.zip}/bin/|bin/bin.x86_64/|p" build-win-x86_64/package_contents.txt
  echo idlpackage.json
} >"$work/idlpackage_contents.txt"
mkdir -p "$work/idlpackage" && mv "$work/idlpackage_contents.txt" "$work/idlpackage/package_contents.txt"
check_contents "$label" "$work/idlpackage" "$pkg"
python3 - "$pkg/idlpackage.json" "$version" <<'PY' || fail "$label: idlpackage.json is not as IPM wants it"
import json, re, sys
with open(sys.argv[1], encoding="utf-8") as f:
    p = json.load(f)
print("  idlpackage.json:", json.dumps(p))
problems = []
if p.get("Name") != "idl_seisio": problems.append("Name is not idl_seisio")
if p.get("Version") != sys.argv[2]: problems.append("Version is not " + sys.argv[2])
if not p.get("Author"): problems.append("no Author")
if not re.fullmatch(r"\d{4}-\d\d-\d\d", p.get("Date", "")): problems.append("Date is not YYYY-MM-DD")
if "URL" in p: problems.append("a URL, though the package has none yet")
for problem in problems: print("  idlpackage.json:", problem)
sys.exit(1 if problems else 0)
PY
echo "$label: idlpackage.json names idl_seisio $version"
check_gdl_read "$label" build-pkg-linux "$pkg/bin/bin.linux.x86_64" "$pkg/idl" "$pkg/examples" "+$packages"
check_program "$label" "$pkg/bin/bin.linux.x86_64/seisio" "$pkg/examples"
gdl_call "$work/platforms.log" "+$packages:$src/tests/package" "package_platforms"
sed "s/^/  /" "$work/platforms.log"
grep -q FAIL "$work/platforms.log" && fail "$label: SEISIO_PLATFORM_FOLDER named a folder wrong"
grep -qxF "package_platforms: done" "$work/platforms.log" || fail "$label: the table of platforms did not run"
grep -qxF "running bin.linux.x86_64" "$work/platforms.log" || fail "$label: GDL here is not bin.linux.x86_64"
echo "$label: SEISIO_PLATFORM_FOLDER names the folder of each platform's !VERSION"
# A platform the package lacks (as macOS): the message names its folder.
lacking="$work/lacking/idl_seisio"
mkdir -p "$lacking" && cp -a "$pkg"/. "$lacking/" && rm -r "$lacking/bin/bin.linux.x86_64"
gdl_call "$work/lacking.log" "+$work/lacking" "print, seisio_library(ERROR=e) & print, e"
want="This package has no folder bin.linux.x86_64 for this platform (it has: bin.x86, bin.x86_64)."
grep -qF "(looked for $lacking/bin/bin.linux.x86_64/idl_seisio.so). $want" "$work/lacking.log" ||
  { cat "$work/lacking.log"; fail "$label: without this platform's folder the message does not name it"; }
echo "$label: without bin.linux.x86_64 the message names the folder"
for arch in i686 x86_64; do
  folder=bin.x86; [ "$arch" = x86_64 ] && folder=bin.x86_64
  check_dll_read "$label $folder" "build-win-$arch" "$pkg/bin/$folder/idl_seisio.dll" "$pkg/examples"
  check_program "$label $folder" "$pkg/bin/$folder/seisio.exe" "$pkg/examples" wine
done
step_done "$label checked"

echo "package: all five packages passed in $(( $(date +%s) - stage_start )) s"
