# Installs the build into a fresh prefix as a user would, checks that the
# library and the routines land where SEISIO_LIBRARY looks, and copies the
# source routines into a folder with no library beside them.
#   cmake -DBUILD=<build> -DPREFIX=<prefix> -DCONFIG=<config> -DLIB_NAME=<file name>
#         -DIDL_DIR=<prefix>/<routines folder> -DBARE=<folder> -DSOURCE_IDL=<idl/>
#         -P install_prefix.cmake
file(REMOVE_RECURSE "${PREFIX}")
set(config_args "")
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" ${config_args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}${err}")
endif()
message("${out}")
file(GLOB_RECURSE libs "${PREFIX}/*/${LIB_NAME}")
if(NOT libs)
  message(FATAL_ERROR "no ${LIB_NAME} under ${PREFIX}")
endif()
foreach(f seisio_read_seg2.pro seisio_read_su.pro seisio_read_seg2_headers.pro seisio_read_su_headers.pro
          seisio_call_reader.pro seisio_library.pro seisio_select_traces.pro
          seisio_seg2_header_values.pro seisio_su_trace_headers.pro seisio_ext_message.pro
          seisio_su_header.pro seisio_write_su.pro)
  if(NOT EXISTS "${IDL_DIR}/${f}")
    message(FATAL_ERROR "${f} is not installed in ${IDL_DIR}")
  endif()
endforeach()

file(REMOVE_RECURSE "${BARE}")
file(GLOB routines "${SOURCE_IDL}/*.pro")
file(COPY ${routines} DESTINATION "${BARE}")
