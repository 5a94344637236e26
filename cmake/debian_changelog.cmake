# Writes the Debian changelog of the package from the "## Changes" section of
# the README, or only checks that section:
#   cmake -DREADME=<README.md> -DPROJECT_VERSION=<x.y.z> [-DVERSION=<x.y.z>]
#         [-DPACKAGE=<name> -DMAINTAINER=<name <mail>> -DSOURCE_DIR=<dir> -DOUTPUT=<file>]
#         -P debian_changelog.cmake
#
# The section holds one entry per release, newest first:
#   ### 0.2.0
#   ### 0.1.0 (first release, 2026-12-22)
# followed by paragraphs and "- " items.  The newest entry must be the
# project's version.  A released entry names its date (YYYY-MM-DD) in the
# parentheses; the newest may leave it out and then takes the date of the
# source: SOURCE_DATE_EPOCH, else the last commit's, else now.  VERSION, when
# it differs from PROJECT_VERSION (a build under another number), replaces
# the newest entry's number.  Without OUTPUT the section is only checked.
foreach(v README PROJECT_VERSION)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "debian_changelog.cmake: ${v} is not set")
  endif()
endforeach()
if(NOT DEFINED VERSION)
  set(VERSION "${PROJECT_VERSION}")
endif()

# The README's lines as a list; the characters a list would take for its own
# (; and the brackets) are held as control characters meanwhile.
file(READ "${README}" readme)
string(ASCII 1 semicolon)
string(ASCII 2 open)
string(ASCII 3 close)
string(REPLACE ";" "${semicolon}" readme "${readme}")
string(REPLACE "[" "${open}" readme "${readme}")
string(REPLACE "]" "${close}" readme "${readme}")
string(REPLACE "\r" "" readme "${readme}")
string(REPLACE "\n" ";" lines "${readme}")
set(in_changes OFF)
set(versions "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    if(line STREQUAL "## Changes")
      set(in_changes ON)
      continue()
    elseif(in_changes)
      break()
    endif()
  endif()
  if(NOT in_changes)
    continue()
  endif()
  if(line MATCHES "^### ([0-9]+\\.[0-9]+\\.[0-9]+)(.*)$")
    set(v "${CMAKE_MATCH_1}")
    set(rest "${CMAKE_MATCH_2}")
    list(APPEND versions "${v}")
    set(body_${v} "")
    set(date_${v} "")
    if(rest MATCHES "([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])")
      set(date_${v} "${CMAKE_MATCH_1}")
    endif()
    set(current "${v}")
    continue()
  endif()
  if(NOT DEFINED current)
    continue()
  endif()
  # Markdown to changelog lines: items become "  * ", their continuation
  # lines and paragraphs are indented under them.
  if(line MATCHES "^- (.*)$")
    string(APPEND body_${current} "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  +(.*)$")
    string(APPEND body_${current} "    ${CMAKE_MATCH_1}\n")
  elseif(line STREQUAL "")
    string(APPEND body_${current} "\n")
  else()
    string(APPEND body_${current} "  ${line}\n")
  endif()
endforeach()

if(NOT versions)
  message(FATAL_ERROR "${README}: no \"### x.y.z\" entry under \"## Changes\"")
endif()
list(GET versions 0 newest)
if(NOT newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${README}: the newest entry of \"Changes\" is ${newest}, "
                      "the project's version (CMakeLists.txt) is ${PROJECT_VERSION}")
endif()
foreach(v IN LISTS versions)
  if(NOT v STREQUAL newest AND date_${v} STREQUAL "")
    message(FATAL_ERROR "${README}: the entry ${v} of \"Changes\" names no date (YYYY-MM-DD)")
  endif()
endforeach()
if(NOT DEFINED OUTPUT)
  message(STATUS "${README}: the change log's newest entry is ${newest}, the project's version")
  return()
endif()

foreach(v PACKAGE MAINTAINER)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "debian_changelog.cmake: ${v} is not set")
  endif()
endforeach()

# Dates as RFC 5322 wants them, through date(1).
function(rfc_date out date_text)
  execute_process(COMMAND date -u -R -d "${date_text}" OUTPUT_VARIABLE d
    RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR d STREQUAL "")
    message(FATAL_ERROR "date cannot read the date ${date_text}")
  endif()
  set(${out} "${d}" PARENT_SCOPE)
endfunction()

if(date_${newest} STREQUAL "")
  include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)
  seisio_source_epoch(epoch "${SOURCE_DIR}")
  set(newest_date "@${epoch}")
else()
  set(newest_date "${date_${newest}} 12:00:00")
endif()

set(text "")
foreach(v IN LISTS versions)
  if(v STREQUAL newest)
    set(number "${VERSION}")
    set(date_text "${newest_date}")
  else()
    set(number "${v}")
    set(date_text "${date_${v}} 12:00:00")
  endif()
  rfc_date(when "${date_text}")
  # One blank line at each end of the body, none doubled inside.
  string(REGEX REPLACE "^\n+" "" body "${body_${v}}")
  string(REGEX REPLACE "\n+$" "\n" body "${body}")
  string(REGEX REPLACE "\n\n\n+" "\n\n" body "${body}")
  string(APPEND text "${PACKAGE} (${number}) unstable; urgency=medium\n\n${body}\n -- ${MAINTAINER}  ${when}\n\n")
endforeach()
string(REGEX REPLACE "\n\n$" "\n" text "${text}")
string(REPLACE "${semicolon}" ";" text "${text}")
string(REPLACE "${open}" "[" text "${text}")
string(REPLACE "${close}" "]" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
