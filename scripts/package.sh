#!/usr/bin/env bash
# Makes the release packages, each by cpack from the install rules of a build
# of its own (see cmake/packaging.cmake), into out/packages/:
#
#   idl_seisio-<version>-linux-x86_64.tar.gz   build-pkg-linux   (folder layout)
#   idl-seisio_<version>_amd64.deb             build-pkg-deb     (system layout, /usr)
#   idl_seisio-<version>-windows-x86.zip       build-win-i686    (the Windows stage's build)
#   idl_seisio-<version>-windows-x64.zip       build-win-x86_64  (the Windows stage's build)
#   idl_seisio-<version>.zip                   the IDL package, for IPM: assembled from the
#                                              three above (scripts/idl-package.sh)
#   SHA256SUMS                                 of the packages
#
#   bash scripts/package.sh                    all five
#   bash scripts/package.sh deb win64          only these (tarball, deb, win32, win64, idl;
#                                              idl makes the three it is made from)
#   bash scripts/package.sh --version 0.1.9 --out DIR deb
#                                              the same tree under another version
#                                              number, in build-pkg-deb-0.1.9 (for
#                                              tests of upgrades)
#
# Installs what it needs.  Each package's configure, build and cpack output
# goes to out/logs/package-<kind>.log; the script prints one line per package
# and ends with the list of what it made.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

override=""
out="$root/out/packages"
kinds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --version) override="$2"; shift 2 ;;
    --out) mkdir -p "$2"; out=$(cd "$2" && pwd); shift 2 ;;
    tarball|deb|win32|win64|idl) kinds+=("$1"); shift ;;
    *) echo "usage: bash scripts/package.sh [--version X.Y.Z] [--out DIR] [tarball|deb|win32|win64|idl ...]" >&2; exit 2 ;;
  esac
done
all=""
[ ${#kinds[@]} -eq 0 ] && { kinds=(tarball deb win32 win64 idl); all=yes; }
# The IDL package comes last, after the three packages it is made from.
if [[ " ${kinds[*]} " == *" idl "* ]]; then
  others=()
  for kind in "${kinds[@]}"; do [ "$kind" = idl ] || others+=("$kind"); done
  for kind in win64 win32 tarball; do
    [[ " ${others[*]} " == *" $kind "* ]] || others=("$kind" "${others[@]}")
  done
  kinds=("${others[@]}" idl)
fi

needs=(cmake make g++ dpkg-dev nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core help2man)  # the last five: the seisio program and its manual page
for kind in "${kinds[@]}"; do
  case "$kind" in
    deb) needs+=(file) ;;                         # cpack's dpkg-shlibdeps step uses file(1)
    win32|win64) needs+=(mingw-w64 googletest) ;; # the Windows stage's builds, with their tests
  esac
done
bash scripts/need-packages.sh "${needs[@]}"

# The Linux packages are built with Debian's hardening flags; the source
# folder's path is mapped to "." so that no file holds it.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
linux_flags=(
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  "-DCMAKE_SHARED_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
  -DSEISIO_BUILD_TESTS=OFF -DSEISIO_BUILD_BENCH=OFF)
suffix=""
version_args=(-DSEISIO_VERSION_OVERRIDE="$override")
[ -n "$override" ] && suffix="-$override"

mkdir -p "$out" out/logs
# All five replace whatever an earlier run left; a few replace their own.
[ -n "$all" ] && rm -f "$out"/*.tar.gz "$out"/*.deb "$out"/*.zip "$out/SHA256SUMS"
made=()
for kind in "${kinds[@]}"; do
  case "$kind" in
    tarball) build="build-pkg-linux$suffix"
             args=(-DCMAKE_BUILD_TYPE=Release -DSEISIO_INSTALL_LAYOUT=folder "${linux_flags[@]}") ;;
    deb)     build="build-pkg-deb$suffix"
             args=(-DCMAKE_BUILD_TYPE=Release -DSEISIO_INSTALL_LAYOUT=system -DCMAKE_INSTALL_PREFIX=/usr "${linux_flags[@]}") ;;
    # The same configuration as scripts/stages/60-windows.sh, so that each
    # reuses the other's build.
    win32)   build="build-win-i686$suffix"
             args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release -DSEISIO_BUILD_BENCH=OFF) ;;
    win64)   build="build-win-x86_64$suffix"
             args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release -DSEISIO_BUILD_BENCH=OFF) ;;
  esac
  log="$root/out/logs/package-$kind$suffix.log"
  start=$(date +%s)
  : >"$log"
  step() {
    if ! "$@" >>"$log" 2>&1 </dev/null; then
      echo "package.sh: $kind: '$*' failed; the end of $log:" >&2
      tail -n 30 "$log" >&2
      exit 1
    fi
  }
  if [ "$kind" = idl ]; then
    step bash scripts/idl-package.sh "$out" "build-pkg-linux$suffix" "build-win-i686$suffix" "build-win-x86_64$suffix"
    file=$(sed -n 's/^file=//p' "build-pkg-linux$suffix/idlpackage/package_info.txt")
    made+=("$file")
    echo "package.sh: idl: $file, $(( $(stat -c %s "$out/$file") / 1024 )) KiB, in $(( $(date +%s) - start )) s (log: $log)"
    continue
  fi
  case "$kind" in
    # The zips' manual page is made from the --help of a seisio of the same
    # source built for this machine (the text is the same on every system):
    # the tarball's, built here first when it is not.
    win32|win64)
      native="build-pkg-linux$suffix"
      if [ ! -x "$native/seisio" ]; then
        step cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DSEISIO_INSTALL_LAYOUT=folder \
          "${linux_flags[@]}" "${version_args[@]}"
        step cmake --build "$native" -j "$(nproc)" --target seisio
      fi
      args+=(-DSEISIO_MAN_PROGRAM="$root/$native/seisio") ;;
  esac
  step cmake -S . -B "$build" "${args[@]}" "${version_args[@]}"
  step cmake --build "$build" -j "$(nproc)"
  rm -rf "$build/cpack"
  step cpack --config "$build/CPackConfig.cmake" -B "$root/$build/cpack"
  file=$(sed -n 's/^file=//p' "$build/package_info.txt")
  mv "$build/cpack/$file" "$out/$file"
  made+=("$file")
  echo "package.sh: $kind: $file, $(( $(stat -c %s "$out/$file") / 1024 )) KiB, in $(( $(date +%s) - start )) s (log: $log)"
done

# SHA256SUMS: of every package in the folder.
(cd "$out" && shopt -s nullglob && all_packages=(*.tar.gz *.deb *.zip) && sha256sum "${all_packages[@]}" >SHA256SUMS)
echo "package.sh: made in $out:"
for f in "${made[@]}"; do echo "  $f"; done
echo "  SHA256SUMS, of $(wc -l <"$out/SHA256SUMS") packages"
