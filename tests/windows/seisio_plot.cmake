# seisio.exe plot as a Windows user runs it, under the toolchain's emulator
# (wine), on the example shot record that the build writes: without -o the
# picture is shot1001.png in the current folder, a whole PNG of the default
# size; the SU record draws the same picture (the same samples, labels and
# interval) under its own title, and --json says where the axes are.
#
#   cmake -DEMULATOR=wine -DSEISIO=seisio.exe -DRECORD=<folder of shot1001.dat and .su>
#         -DDIR=<scratch folder> -P seisio_plot.cmake
set(SCRIPT seisio_plot.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/record_copy.cmake)
set(failed "")

# The width and height of a PNG's IHDR, or "" for no PNG.
function(png_size path out)
  set(${out} "" PARENT_SCOPE)
  if(NOT EXISTS "${path}")
    return()
  endif()
  file(READ "${path}" head LIMIT 24 HEX)
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d49484452")
    return()
  endif()
  string(SUBSTRING "${head}" 32 8 w)
  string(SUBSTRING "${head}" 40 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out} "${w}x${h}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${DIR}/work")
execute_process(COMMAND ${EMULATOR} ${SEISIO} plot ${DIR}/shot1001.dat INPUT_FILE /dev/null
                WORKING_DIRECTORY "${DIR}/work"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("---- seisio.exe plot ${DIR}/shot1001.dat: exit ${rc}\n${out}---- standard error:\n${err}----")
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  string(APPEND failed "seisio.exe plot: exit ${rc}, or lines on standard error\n")
endif()
png_size("${DIR}/work/shot1001.png" size)
if(NOT size STREQUAL "1000x700")
  string(APPEND failed "no 1000 x 700 PNG at ${DIR}/work/shot1001.png (found: '${size}')\n")
endif()
file(GLOB left "${DIR}/work/*.seisio-*")
if(left)
  string(APPEND failed "temporary files left: ${left}\n")
endif()

execute_process(COMMAND ${EMULATOR} ${SEISIO} plot --json --style wiggle --size 640x480 ${DIR}/shot1001.su
                        -o ${DIR}/wiggle.png
                INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("---- seisio.exe plot --json --style wiggle ${DIR}/shot1001.su: exit ${rc}\n${out}---- standard error:\n${err}----")
png_size("${DIR}/wiggle.png" size)
if(NOT rc EQUAL 0 OR NOT size STREQUAL "640x480")
  string(APPEND failed "seisio.exe plot --style wiggle: exit ${rc}, picture '${size}'\n")
else()
  string(JSON labels GET "${out}" trace_axis labels)
  string(JSON unit GET "${out}" time_axis unit)
  string(JSON first GET "${out}" time_axis ticks 0 label)
  string(JSON count GET "${out}" traces count)
  if(NOT labels STREQUAL "receiver" OR NOT unit STREQUAL "ms" OR NOT first STREQUAL "0" OR NOT count EQUAL 48)
    string(APPEND failed "--json: labels ${labels}, unit ${unit}, first tick ${first}, traces ${count}\n")
  endif()
endif()

# A file that does not read: the library's lines, exit 1, no picture.
file(WRITE "${DIR}/notes.txt" "no seismic data here\n")
execute_process(COMMAND ${EMULATOR} ${SEISIO} plot ${DIR}/notes.txt -o ${DIR}/notes.png INPUT_FILE /dev/null
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR EXISTS "${DIR}/notes.png" OR NOT err MATCHES "not a SEG-2 or SU file")
  string(APPEND failed "plot of a text file: exit ${rc}, standard error: ${err}\n")
endif()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
