# The release packages, made by cpack from the install rules of one build:
#
#   Linux, folder layout     idl_seisio-<version>-linux-<processor>.tar.gz
#   Linux, system layout     idl-seisio_<version>_<Debian architecture>.deb
#   Windows (folder layout)  idl_seisio-<version>-windows-x86.zip (32-bit)
#                            idl_seisio-<version>-windows-x64.zip (64-bit)
#
# scripts/package.sh configures one build per package and runs cpack in each.
# Every package holds what "cmake --install" installs, and nothing else; the
# archives unpack into one folder named after the package.
#
# Each build also writes <build>/package_contents.txt: the files its package
# must hold, one path a line as the package's unpacked tree has them, made
# from the source folders (every routine of idl/, every page of docs/) rather
# than from the install rules, so that the package tests can tell a file the
# rules forgot.  The promise for idl/ is "every routine of the folder": a new
# routine needs its install line in idl/CMakeLists.txt and nothing here.
set(SEISIO_PACKAGE_MAINTAINER "idl_seisio maintainers <maintainers@users.noreply.c-seed-514e74d5.example>"
    CACHE STRING "Maintainer named in the packages")

set(CPACK_PACKAGE_NAME idl_seisio)
set(CPACK_PACKAGE_VERSION ${SEISIO_VERSION})
set(CPACK_PACKAGE_VENDOR "idl_seisio maintainers")
set(CPACK_PACKAGE_CONTACT "${SEISIO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "SEG-2 and SU seismic file readers for IDL and GDL")
set(CPACK_PACKAGE_DESCRIPTION "A shared library that IDL and GDL load through CALL_EXTERNAL to read
seismic trace data from SEG-2 files (all five sample formats, descaled as
field recorders write them) and SU (Seismic Unix) files, with the IDL
routines that call it (seisio_read_seg2, seisio_read_su) and an example
shot record.")
set(CPACK_STRIP_FILES ON)
set(CPACK_ERROR_ON_ABSOLUTE_INSTALL_DESTINATION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(arch x86)
  else()
    set(arch x64)
  endif()
  set(CPACK_PACKAGE_FILE_NAME idl_seisio-${SEISIO_VERSION}-windows-${arch})
  set(package_file ${CPACK_PACKAGE_FILE_NAME}.zip)
  set(package_root ${CPACK_PACKAGE_FILE_NAME})
elseif(SEISIO_INSTALL_LAYOUT STREQUAL "folder")
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" platform)
  set(CPACK_PACKAGE_FILE_NAME idl_seisio-${SEISIO_VERSION}-${platform})
  set(package_file ${CPACK_PACKAGE_FILE_NAME}.tar.gz)
  set(package_root ${CPACK_PACKAGE_FILE_NAME})
else()
  # The .deb: Debian's names and folders (the prefix must be /usr), the
  # dependencies as dpkg-shlibdeps finds them in the binaries, and the
  # copyright file and changelog every Debian package carries.
  if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    message(STATUS "The .deb of this build installs under ${CMAKE_INSTALL_PREFIX}; "
                   "a Debian package wants -DCMAKE_INSTALL_PREFIX=/usr")
  endif()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(CPACK_DEBIAN_PACKAGE_NAME idl-seisio)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS gnudatalanguage)
  find_program(SEISIO_DPKG dpkg)
  if(SEISIO_DPKG)
    execute_process(COMMAND ${SEISIO_DPKG} --print-architecture
      OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(deb_arch amd64)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(deb_arch arm64)
  else()
    set(deb_arch ${CMAKE_SYSTEM_PROCESSOR})
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
  set(CPACK_DEBIAN_FILE_NAME idl-seisio_${SEISIO_VERSION}_${deb_arch}.deb)
  set(package_file ${CPACK_DEBIAN_FILE_NAME})
  string(REGEX REPLACE "^/" "" package_root "${CMAKE_INSTALL_PREFIX}")

  # changelog.gz, made from the "Changes" section of the README.
  find_program(SEISIO_GZIP gzip REQUIRED)
  set(changelog ${PROJECT_BINARY_DIR}/debian/changelog)
  add_custom_command(OUTPUT ${changelog}.gz
    COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
            -DPROJECT_VERSION=${PROJECT_VERSION} -DVERSION=${SEISIO_VERSION}
            -DPACKAGE=idl-seisio "-DMAINTAINER=${SEISIO_PACKAGE_MAINTAINER}"
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${changelog}
            -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    COMMAND ${SEISIO_GZIP} -9nf ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    COMMENT "Debian changelog from the README's Changes"
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${changelog}.gz)
  install(FILES ${changelog}.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
    DESTINATION ${SEISIO_DOC_INSTALL_DIR})
endif()

# What the package must hold.
set(contents "")
function(seisio_promise dir)
  foreach(name IN LISTS ARGN)
    set(path "${package_root}/${dir}/${name}")
    string(REGEX REPLACE "/\\./" "/" path "${path}")
    string(REGEX REPLACE "^/" "" path "${path}")
    string(APPEND contents "${path}\n")
  endforeach()
  set(contents "${contents}" PARENT_SCOPE)
endfunction()
seisio_promise(${SEISIO_LIBRARY_INSTALL_DIR} $<TARGET_FILE_NAME:idl_seisio> $<TARGET_FILE_NAME:idl_seisio_ext>)
if(TARGET seisio)
  seisio_promise(${CMAKE_INSTALL_BINDIR} $<TARGET_FILE_NAME:seisio>)
endif()
get_property(man_page GLOBAL PROPERTY SEISIO_MAN_PAGE)
if(man_page)
  get_filename_component(man_page_dir ${man_page} DIRECTORY)
  get_filename_component(man_page_name ${man_page} NAME)
  seisio_promise(${man_page_dir} ${man_page_name})
endif()
file(GLOB routines RELATIVE ${PROJECT_SOURCE_DIR}/idl CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/idl/*.pro)
seisio_promise(${SEISIO_IDL_INSTALL_DIR} ${routines} seisio_version.pro seisio_su_header.pro)
if(SEISIO_BUILD_EXAMPLES)
  seisio_promise(${SEISIO_EXAMPLES_INSTALL_DIR} shot1001.dat shot1001.su show_gather.pro)
endif()
seisio_promise(${SEISIO_DOC_INSTALL_DIR} README.md)
if(SEISIO_INSTALL_LAYOUT STREQUAL "folder")
  seisio_promise(${SEISIO_DOC_INSTALL_DIR} LICENSE)
  if(TARGET seisio)
    seisio_promise(${SEISIO_DOC_INSTALL_DIR} THIRD-PARTY)
  endif()
endif()
file(GLOB pages RELATIVE ${PROJECT_SOURCE_DIR}/docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
seisio_promise(${SEISIO_DOC_INSTALL_DIR}/docs ${pages})
if(CPACK_GENERATOR STREQUAL "DEB")
  seisio_promise(${SEISIO_DOC_INSTALL_DIR} changelog.gz copyright)
endif()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package_contents.txt CONTENT "${contents}")
# The package's file name and version, for scripts/package.sh and the tests.
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package_info.txt CONTENT
"file=${package_file}
version=${SEISIO_VERSION}
generator=${CPACK_GENERATOR}
")

include(CPack)
