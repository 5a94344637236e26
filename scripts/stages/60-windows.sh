#!/usr/bin/env bash
# Windows: idl_seisio.dll and its companion idl_seisio_ext.dll for 32-bit
# Windows (stdcall, as IDL's CALL_EXTERNAL calls by default there) and for
# 64-bit Windows, cross-compiled with mingw-w64.  Checks each DLL's export
# table (the undecorated names of its list and nothing else) and import
# table (KERNEL32.dll and msvcrt.dll only), then runs the DLL tests, the
# GoogleTest suite and seisio.exe under wine.
set -euo pipefail
cd "$(dirname "$0")/../.."
install_start=$(date +%s)
# wine32 is an i386 package: need-packages.sh adds the architecture first.
# g++ builds the example record's generator for this machine.  The seisio
# program takes CLI11, nlohmann-json and stb, header-only, and the font
# DejaVu Sans from the Debian packages (src/cli/CMakeLists.txt hands the
# compilers just those headers).
bash scripts/need-packages.sh cmake make g++ googletest mingw-w64 wine wine64 wine32:i386 \
  nlohmann-json3-dev libcli11-dev libstb-dev fonts-dejavu-core python3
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
  cmake -DDLL="build-win-$arch/idl_seisio_ext.dll" -DOBJDUMP=x86_64-w64-mingw32-objdump \
        -DEXPECTED=src/idl_ext/exports.txt -DFORMAT="$format" -P tests/windows/check_dll.cmake
done

# wine in a prefix of its own (scripts/wine-prefix.sh).
test_start=$(date +%s)
source scripts/wine-prefix.sh
trap wine_stop EXIT
wine_start
echo "windows: wine prefix ready in $(( $(date +%s) - test_start )) s"
for arch in i686 x86_64; do
  echo "---- $arch"
  bash scripts/run-ctest.sh "build-win-$arch" --output-on-failure -j "$jobs" </dev/null
done
test_time=$(( $(date +%s) - test_start ))
echo "windows: install ${install_time} s, build ${build_time} s, wine tests ${test_time} s"
