# Where "cmake --install" and the packages put each part, relative to the
# install prefix.  Two layouts:
#
#   system  (the default on Linux and other Unix systems; the .deb)
#     ${CMAKE_INSTALL_LIBDIR}/idl_seisio/idl_seisio.so   the library, in a folder of
#                                  its own: IDL loads it by path, nothing links it
#     ${CMAKE_INSTALL_BINDIR}/seisio                     the program
#     share/idl_seisio/idl/        the IDL/GDL routines
#     share/idl_seisio/examples/   the example shot record and show_gather.pro
#     share/doc/idl-seisio/        README.md, docs/, copyright, changelog.gz
#
#   folder  (the default on Windows; the Linux tarball and the Windows zips)
#     one folder that works wherever it is unpacked:
#     bin/      the program, and on Windows the DLL
#     lib/      the library (not on Windows)
#     idl/      the IDL/GDL routines
#     examples/ the example shot record and show_gather.pro
#     README.md, docs/
#
# The routines find the library from their own folder: the installed
# seisio_library.pro carries the relative path from SEISIO_IDL_INSTALL_DIR to
# SEISIO_LIBRARY_INSTALL_DIR (see idl/CMakeLists.txt).
include(GNUInstallDirs)

if(WIN32)
  set(seisio_default_layout folder)
else()
  set(seisio_default_layout system)
endif()
set(SEISIO_INSTALL_LAYOUT ${seisio_default_layout} CACHE STRING
    "Install layout: system (FHS folders under the prefix) or folder (one self-contained folder)")
set_property(CACHE SEISIO_INSTALL_LAYOUT PROPERTY STRINGS system folder)

if(SEISIO_INSTALL_LAYOUT STREQUAL "system")
  if(WIN32)
    set(SEISIO_LIBRARY_INSTALL_DIR "${CMAKE_INSTALL_BINDIR}")
  else()
    set(SEISIO_LIBRARY_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/idl_seisio")
  endif()
  set(SEISIO_IDL_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/idl_seisio/idl")
  set(SEISIO_EXAMPLES_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/idl_seisio/examples")
  set(SEISIO_DOC_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/doc/idl-seisio")
elseif(SEISIO_INSTALL_LAYOUT STREQUAL "folder")
  if(WIN32)
    set(SEISIO_LIBRARY_INSTALL_DIR bin)
  else()
    set(SEISIO_LIBRARY_INSTALL_DIR lib)
  endif()
  set(SEISIO_IDL_INSTALL_DIR idl)
  set(SEISIO_EXAMPLES_INSTALL_DIR examples)
  set(SEISIO_DOC_INSTALL_DIR .)
else()
  message(FATAL_ERROR "SEISIO_INSTALL_LAYOUT must be system or folder, not ${SEISIO_INSTALL_LAYOUT}")
endif()
# The program goes to ${CMAKE_INSTALL_BINDIR}, "bin" unless the caller says
# otherwise, in both layouts.
foreach(dir SEISIO_LIBRARY_INSTALL_DIR SEISIO_IDL_INSTALL_DIR SEISIO_EXAMPLES_INSTALL_DIR
            SEISIO_DOC_INSTALL_DIR CMAKE_INSTALL_BINDIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the install prefix, not ${${dir}}")
  endif()
endforeach()
