# Writes the GDL tests' cases afresh: cmake -DDIR=<folder> -DGENERATOR=<make_gdl_cases> -P make_cases.cmake
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
execute_process(COMMAND "${GENERATOR}" "${DIR}" RESULT_VARIABLE rc)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "make_gdl_cases failed (${rc})")
endif()
