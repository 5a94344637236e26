# Cross-compiles idl_seisio.dll for 32-bit Windows with Debian's mingw-w64:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(SEISIO_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Floating-point arithmetic in SSE2, as on 64-bit Windows: the x87 unit keeps
# values wider than double between operations, and a stored sample would
# then be descaled without first being rounded to float (a code 2 sample
# 16777217 scaled by 1.0000001 would give 16777220, not 16777218).  Every
# processor a current 32-bit Windows runs on has SSE2.  IDL may call with a
# stack aligned to 4 bytes only: functions that keep vectors on the stack
# realign it on entry.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
