# seisio.exe convert as a Windows user runs it, under the toolchain's
# emulator (wine), on the example shot record that the build writes: the
# SEG-2 record into an SU file whose samples and geometry are those of the
# record's SU twin, a second time over the existing output (the rename must
# replace it on Windows), and a refused run that leaves it as it was; the
# record into SEG-Y (twice too), whose samples are those of the big-endian
# SU output and whose textual header ends as revision 2.0 asks.
#
#   cmake -DEMULATOR=wine -DSEISIO=seisio.exe -DRECORD=<folder of shot1001.dat and .su>
#         -DDIR=<scratch folder> -P seisio_convert.cmake
set(SCRIPT seisio_convert.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/record_copy.cmake)

set(failed "")
function(run)
  execute_process(COMMAND ${EMULATOR} ${SEISIO} ${ARGN} INPUT_FILE /dev/null
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  string(JOIN " " shown ${ARGN})
  message("---- seisio.exe ${shown}: exit ${rc}\n${out}---- standard error:\n${err}----")
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(rc "${rc}" PARENT_SCOPE)
endfunction()

# The columns that must agree with the SU twin: the samples' fingerprint is
# the file's bytes after each header, compared below.
set(keys tracl,tracr,fldr,tracf,trid,offset,scalco,sx,gx,ns,dt)
run(headers --keys ${keys} ${DIR}/shot1001.su)
set(twin_headers "${out}")
file(WRITE "${DIR}/line1.su" "old")
foreach(pass first second)
  run(convert ${DIR}/shot1001.dat -o ${DIR}/line1.su)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "${DIR}/line1.su: 48 traces of 2000 samples at 250 microseconds, little-endian, from 1 file\n")
    string(APPEND failed "the ${pass} convert did not write line1.su\n")
  endif()
  run(headers --keys ${keys} ${DIR}/line1.su)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL twin_headers)
    string(APPEND failed "after the ${pass} convert, line1.su's words differ from shot1001.su's\n")
  endif()
endforeach()

# The samples: both files are 48 traces of 240 + 8000 bytes.
file(READ "${DIR}/line1.su" got HEX)
file(READ "${DIR}/shot1001.su" want HEX)
string(LENGTH "${got}" got_length)
string(LENGTH "${want}" want_length)
if(NOT got_length EQUAL want_length)
  string(APPEND failed "line1.su holds ${got_length} hex digits, shot1001.su ${want_length}\n")
else()
  foreach(i RANGE 47)
    math(EXPR at "(${i} * 8240 + 240) * 2")
    string(SUBSTRING "${got}" ${at} 16000 a)
    string(SUBSTRING "${want}" ${at} 16000 b)
    if(NOT a STREQUAL b)
      string(APPEND failed "trace ${i} of line1.su holds other samples than shot1001.su's\n")
      break()
    endif()
  endforeach()
endif()

# SEG-Y: the samples of each trace after the 3600 bytes of headers as in
# the big-endian SU file, and line 39 of the EBCDIC textual header.
run(convert --big-endian ${DIR}/shot1001.dat -o ${DIR}/line1be.su)
set(summary "${DIR}/line1.sgy: 48 traces of 2000 samples at 250 microseconds, SEG-Y revision 2.0 in IEEE floats, from 1 file\n")
foreach(pass first second)
  run(convert ${DIR}/shot1001.dat -o ${DIR}/line1.sgy)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL summary)
    string(APPEND failed "the ${pass} convert did not write line1.sgy\n")
  endif()
endforeach()
file(READ "${DIR}/line1.sgy" segy HEX)
file(READ "${DIR}/line1be.su" be HEX)
string(LENGTH "${segy}" segy_length)
math(EXPR segy_want "(3600 + 48 * 8240) * 2")
if(NOT segy_length EQUAL segy_want)
  string(APPEND failed "line1.sgy holds ${segy_length} hex digits\n")
else()
  # "C39 SEG-Y_REV2.0" in EBCDIC.
  string(SUBSTRING "${segy}" 6080 32 line39)
  if(NOT line39 STREQUAL "c3f3f940e2c5c760e86dd9c5e5f24bf0")
    string(APPEND failed "line 39 of line1.sgy's textual header is ${line39}\n")
  endif()
  foreach(i RANGE 47)
    math(EXPR at "(${i} * 8240 + 240) * 2")
    math(EXPR at_segy "${at} + 7200")
    string(SUBSTRING "${segy}" ${at_segy} 16000 a)
    string(SUBSTRING "${be}" ${at} 16000 b)
    if(NOT a STREQUAL b)
      string(APPEND failed "trace ${i} of line1.sgy holds other samples than line1be.su's\n")
      break()
    endif()
  endforeach()
endif()

# A refused run (the output among the inputs) keeps the file and leaves
# nothing beside it.
file(SHA256 "${DIR}/line1.su" before)
run(convert ${DIR}/line1.su -o ${DIR}/line1.su)
file(SHA256 "${DIR}/line1.su" after)
if(NOT rc EQUAL 1 OR NOT before STREQUAL after)
  string(APPEND failed "convert of line1.su onto itself was not refused, or changed it\n")
endif()
file(GLOB left RELATIVE "${DIR}" "${DIR}/*")
list(SORT left)
if(NOT left STREQUAL "line1.sgy;line1.su;line1be.su;shot1001.dat;shot1001.su")
  string(APPEND failed "the folder holds ${left}\n")
endif()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
