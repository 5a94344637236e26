# Writes the example shot record and the CSV of its geometry from
# `seisio headers --keys`, as the README tells a user to:
#   cmake -DMAKER=make_shot_record -DSEISIO=seisio -DDIR=<folder> -P seisio_csv.cmake
foreach(v MAKER SEISIO DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "seisio_csv.cmake: -D${v}=... is missing")
  endif()
endforeach()
file(MAKE_DIRECTORY "${DIR}")
execute_process(COMMAND ${MAKER} ${DIR} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_shot_record failed (${rc})")
endif()
execute_process(COMMAND ${SEISIO} headers --keys CHANNEL_NUMBER,RECEIVER_LOCATION,SOURCE_LOCATION
                        ${DIR}/shot1001.dat OUTPUT_FILE ${DIR}/shot1001.csv
                ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "seisio headers failed (${rc}): ${err}")
endif()
