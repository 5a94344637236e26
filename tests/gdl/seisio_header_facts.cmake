# Runs `seisio headers --json` on every file of the header cross-check and
# turns each answer into the lines gdl_headers_match_seisio.pro reads:
#   cmake -DSEISIO=<seisio> -DFACTS=<seisio_header_facts> -DCASES=<make_header_cases folder>
#         -DOUT=<folder> [-DFILES=<path>|<path>...] -P seisio_header_facts.cmake
# The files: every case of <CASES>/header_cases.txt and header_cases_be.txt
# (read with the routine the case names), then FILES (SU when the name ends
# in .su, SEG-2 otherwise).  Writes <OUT>/<k>.json (seisio's standard
# output), <OUT>/<k>.facts and <OUT>/cases.txt, one line per file:
# "<seg2 | su> <k>.facts <path>" (the facts file within <OUT>; the path
# last, as it may hold blanks).
foreach(v SEISIO FACTS CASES OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "seisio_header_facts.cmake: -D${v}=... is missing")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

set(routines "")
set(paths "")
foreach(list header_cases.txt header_cases_be.txt)
  file(STRINGS "${CASES}/${list}" lines)
  foreach(line ${lines})
    string(REGEX MATCH "^(seg2|su) [01] (.+)$" m "${line}")
    if(NOT m)
      message(FATAL_ERROR "${CASES}/${list}: not a case line: ${line}")
    endif()
    list(APPEND routines ${CMAKE_MATCH_1})
    list(APPEND paths "${CASES}/${CMAKE_MATCH_2}")
  endforeach()
endforeach()
string(REPLACE "|" ";" FILES "${FILES}")
foreach(f ${FILES})
  if(f MATCHES "\\.su$")
    list(APPEND routines su)
  else()
    list(APPEND routines seg2)
  endif()
  list(APPEND paths "${f}")
endforeach()

set(listing "")
list(LENGTH paths n)
math(EXPR last "${n} - 1")
foreach(k RANGE ${last})
  list(GET routines ${k} routine)
  list(GET paths ${k} path)
  set(json "${OUT}/${k}.json")
  set(facts "${OUT}/${k}.facts")
  execute_process(COMMAND "${SEISIO}" headers --json "${path}"
                  OUTPUT_FILE "${json}" ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc MATCHES "^[01]$")
    message(FATAL_ERROR "seisio headers --json ${path}: exit status ${rc}\n${err}")
  endif()
  execute_process(COMMAND "${FACTS}" ${rc} "${json}"
                  OUTPUT_FILE "${facts}" ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "seisio_header_facts on what seisio printed for ${path} failed (${rc}): ${err}")
  endif()
  string(APPEND listing "${routine} ${k}.facts ${path}\n")
endforeach()
file(WRITE "${OUT}/cases.txt" "${listing}")
message("${n} files: ${OUT}/cases.txt")
