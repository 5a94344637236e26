# seisio.exe as a Windows user runs it, under the toolchain's emulator
# (wine), on the example shot record that the build writes: `seisio.exe
# info` must read it whole and say what it holds, and `seisio.exe check`
# must read the folder, also a file whose name lies outside ASCII (found by
# its Windows name, opened in the ANSI code page).
#
#   cmake -DEMULATOR=wine -DSEISIO=seisio.exe -DRECORD=<folder of shot1001.dat and .su>
#         -DDIR=<scratch folder> -P seisio_info.cmake
set(SCRIPT seisio_info.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/record_copy.cmake)

execute_process(COMMAND ${EMULATOR} ${SEISIO} info ${DIR}/shot1001.dat INPUT_FILE /dev/null
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("---- seisio.exe info ${DIR}/shot1001.dat: exit ${rc}\n${out}---- standard error:\n${err}----")
set(failed "")
if(NOT rc EQUAL 0)
  string(APPEND failed "exit status ${rc}, not 0\n")
endif()
if(NOT err STREQUAL "")
  string(APPEND failed "standard error is not empty\n")
endif()
# Standard output is binary on Windows too: lines end with LF alone.
string(FIND "${out}" "\r" cr)
if(NOT cr EQUAL -1)
  string(APPEND failed "standard output holds a carriage return\n")
endif()
foreach(line
    "${DIR}/shot1001.dat"
    "  format             SEG-2, little-endian, revision 1"
    "  traces             48"
    "  samples per trace  2000"
    "  sample interval    0.00025 s"
    "  record length      0.5 s"
    "  data format codes  3 \\(20-bit floating point\\): 48 traces"
    "  file strings       ACQUISITION_DATE 14/MAR/2024"
    "  header query       ok"
    "  trace read         ok")
  if(NOT out MATCHES "(^|\n)${line}\n")
    string(APPEND failed "no line: ${line}\n")
  endif()
endforeach()

file(COPY_FILE "${DIR}/shot1001.su" "${DIR}/schädel.su")
execute_process(COMMAND ${EMULATOR} ${SEISIO} check ${DIR} INPUT_FILE /dev/null
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("---- seisio.exe check ${DIR}: exit ${rc}\n${out}---- standard error:\n${err}----")
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nchecked 3 files: 3 ok, 0 with warnings, 0 failed, 0 skipped\n$")
  string(APPEND failed "seisio.exe check did not read the three files\n")
endif()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
