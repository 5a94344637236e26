#!/usr/bin/env bash
# Assembles the IDL package, idl_seisio-<version>.zip (see
# cmake/idl_package.cmake), from packages scripts/package.sh has made:
#
#   bash scripts/idl-package.sh <packages folder> <tarball's build> <win32 build> <win64 build>
#
# The tarball gives everything but its bin/ and lib/, whose files go to
# bin/bin.linux.x86_64/; each Windows zip gives its bin/ (the DLL and
# seisio.exe) to bin/bin.x86/ or bin/bin.x86_64/; the tarball's build gives
# idlpackage.json and the routines' copy of seisio_library.pro that looks in
# bin/<platform>/.  The zip has no folder around its contents, as IPM wants.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: bash scripts/idl-package.sh <packages folder> <tarball's build> <win32 build> <win64 build>" >&2
  exit 2
fi
out=$1 linux=$2 win32=$3 win64=$4
info() { sed -n "s/^$2=//p" "$1"; }
file=$(info "$linux/idlpackage/package_info.txt" file)
tarball=$(info "$linux/package_info.txt" file)
[ -n "$file" ] && [ -n "$tarball" ] || { echo "idl-package.sh: $linux is not a configured build" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
mkdir -p "$stage/bin" "$work/linux"

# unpacked FILE DEST: the one folder FILE unpacks into under DEST.
unpacked() {
  mkdir -p "$2"
  (cd "$2" && cmake -E tar xf "$1")
  local tops=("$2"/*)
  [ ${#tops[@]} -eq 1 ] && [ -d "${tops[0]}" ] || { echo "idl-package.sh: $1 does not unpack into one folder" >&2; exit 1; }
  echo "${tops[0]}"
}

top=$(unpacked "$out/$tarball" "$work/linux")
mkdir "$stage/bin/bin.linux.x86_64"
for sub in bin lib; do
  if [ -d "$top/$sub" ]; then
    mv "$top/$sub"/* "$stage/bin/bin.linux.x86_64/"
    rmdir "$top/$sub"
  fi
done
cp -a "$top"/. "$stage/"
cp "$linux/idl/idlpackage/seisio_library.pro" "$stage/idl/seisio_library.pro"
cp "$linux/idlpackage/idlpackage.json" "$stage/idlpackage.json"

for pair in "$win32:bin.x86" "$win64:bin.x86_64"; do
  build=${pair%%:*} folder=${pair##*:}
  zip=$(info "$build/package_info.txt" file)
  top=$(unpacked "$out/$zip" "$work/$folder")
  mkdir "$stage/bin/$folder"
  mv "$top/bin"/* "$stage/bin/$folder/"
done

rm -f "$out/$file"
(cd "$stage" && shopt -s dotglob && cmake -E tar cf "$out/$file" --format=zip -- *)
echo "idl-package.sh: $file from $tarball and the Windows zips"
