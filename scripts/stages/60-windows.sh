#!/usr/bin/env bash
# Windows: idl_seisio.dll for 32-bit Windows (stdcall, as IDL's CALL_EXTERNAL
# calls by default there) and for 64-bit Windows, cross-compiled with
# mingw-w64.  Checks each DLL's export table (the four undecorated names and
# nothing else) and import table (KERNEL32.dll and msvcrt.dll only), then runs
# the DLL test, the GoogleTest suite and seisio.exe under wine.
set -euo pipefail
cd "$(dirname "$0")/../.."
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"

install_start=$(date +%s)
# wine32 is an i386 package: the architecture must be known, and its package
# lists fetched, before it can be installed.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi
# The seisio program takes CLI11 and nlohmann-json, header-only, from the
# Debian packages (src/cli/CMakeLists.txt hands the compilers just those).
bash scripts/need-packages.sh cmake make googletest mingw-w64 wine wine64 wine32:i386 \
  nlohmann-json3-dev libcli11-dev
install_time=$(( $(date +%s) - install_start ))
echo "windows: packages ready in ${install_time} s"

build_start=$(date +%s)
jobs=$(nproc)
for arch in i686 x86_64; do
  cmake -S . -B "build-win-$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DSEISIO_BUILD_BENCH=OFF
  cmake --build "build-win-$arch" -j "$jobs"
done
build_time=$(( $(date +%s) - build_start ))
echo "windows: both builds done in ${build_time} s"

# The export and import tables of both DLLs, shown in the log.
for arch in i686 x86_64; do
  format=pei-x86-64; [ "$arch" = i686 ] && format=pei-i386
  cmake -DDLL="build-win-$arch/idl_seisio.dll" -DOBJDUMP=x86_64-w64-mingw32-objdump \
        -DEXPECTED=src/idl/exports.txt -DFORMAT="$format" -P tests/windows/check_dll.cmake
done

# wine in a prefix of its own, with its server started before the tests and
# stopped after them, so that no wine process outlives the stage or holds
# ctest's output open.
test_start=$(date +%s)
wine_tmp=$(mktemp -d)
export WINEPREFIX="$wine_tmp/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY
# wine turns Windows file names into Unix ones in the charset of the Unix
# locale: with no locale set (as under some CI runners) that is ASCII, and the
# test of a file name outside ASCII cannot even create its file.
export LC_ALL=C.UTF-8
stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$wine_tmp"
}
trap stop_wine EXIT
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >"$wine_tmp/wineboot.log" 2>&1 || { cat "$wine_tmp/wineboot.log"; exit 1; }
echo "windows: wine prefix ready in $(( $(date +%s) - test_start )) s"
for arch in i686 x86_64; do
  echo "---- $arch"
  ctest --test-dir "build-win-$arch" --output-on-failure -j "$jobs" </dev/null
done
test_time=$(( $(date +%s) - test_start ))
echo "windows: install ${install_time} s, build ${build_time} s, wine tests ${test_time} s"
