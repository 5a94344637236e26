# What both mingw-w64 toolchain files share; each sets CMAKE_SYSTEM_PROCESSOR
# and SEISIO_MINGW_TRIPLE, then includes this file.
# The -posix compilers are used: their C++ runtime has std::thread and
# std::mutex, which GoogleTest needs when it is built for the tests.
# Everything is linked with the C++ and GCC runtimes inside, so programs and
# the DLL need only KERNEL32.dll and msvcrt.dll; tests run under wine.
set(CMAKE_C_COMPILER ${SEISIO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SEISIO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SEISIO_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${SEISIO_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${SEISIO_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${SEISIO_MINGW_TRIPLE}-objdump CACHE FILEPATH "")
set(CMAKE_DLLTOOL ${SEISIO_MINGW_TRIPLE}-dlltool CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${SEISIO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and add_test run the cross-compiled programs through wine.
find_program(SEISIO_WINE NAMES wine)
if(SEISIO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SEISIO_WINE})
endif()
