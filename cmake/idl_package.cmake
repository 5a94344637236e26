# The IDL package, idl_seisio-<version>.zip: the zip that IDL's package
# manager installs (IPM, /INSTALL; IDL 8.7.1 and later), one for every
# platform.  Its top level, with no folder around it:
#
#   idlpackage.json             what IPM reads: Name, Version, Description,
#                               Author, Date
#   idl/ examples/ docs/        as in the tarball; idl/seisio_library.pro is
#   README.md LICENSE ...       the copy that looks in bin/<platform>/
#   bin/bin.linux.x86_64/       idl_seisio.so, idl_seisio_ext.so, seisio
#   bin/bin.x86_64/             idl_seisio.dll, idl_seisio_ext.dll, seisio.exe
#                               (64-bit Windows)
#   bin/bin.x86/                the same for 32-bit Windows
#
# with the folders named as IDL names its own binary folders
# (idl/seisio_platform_folder.pro).  No single build holds every platform:
# scripts/package.sh assembles the zip (scripts/idl-package.sh) from the
# tarball and the two Windows zips it has made, taking from the tarball's
# build the two files written here, into <build>/idlpackage/:
#
#   idlpackage.json     from the project's version; its Date is the newest
#                       entry's of the README's "Changes", or the date of
#                       the source when that entry names none
#   package_info.txt    the zip's file name and version, as for the other
#                       packages
# (and idl/CMakeLists.txt writes <build>/idl/idlpackage/seisio_library.pro).
include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)

set(idl_package_date "")
file(STRINGS ${PROJECT_SOURCE_DIR}/README.md headings REGEX "^### [0-9]+\\.[0-9]+\\.[0-9]+")
if(headings)
  list(GET headings 0 newest)
  if(newest MATCHES "^### ${PROJECT_VERSION}[ (].*([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])")
    set(idl_package_date "${CMAKE_MATCH_1}")
  endif()
endif()
if(idl_package_date STREQUAL "")
  seisio_source_epoch(epoch "${PROJECT_SOURCE_DIR}")
  # string(TIMESTAMP) formats the time SOURCE_DATE_EPOCH holds.
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP idl_package_date "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)

set(idl_package_dir ${PROJECT_BINARY_DIR}/idlpackage)
file(WRITE ${idl_package_dir}/idlpackage.json "{
  \"Name\": \"idl_seisio\",
  \"Version\": \"${SEISIO_VERSION}\",
  \"Description\": \"${PROJECT_DESCRIPTION}: the library that CALL_EXTERNAL loads, the routines that call it, and the seisio program\",
  \"Author\": \"the idl_seisio developers\",
  \"Date\": \"${idl_package_date}\"
}
")
file(WRITE ${idl_package_dir}/package_info.txt "file=idl_seisio-${SEISIO_VERSION}.zip
version=${SEISIO_VERSION}
")
