# Runs one GDL statement as a test and checks what GDL printed.
#   cmake -DGDL=<gdl> -DPRO_PATH=<dir>[:<dir>...] -DCALL=<statement>
#         [-DLIBRARY_ENV=<path>]            set IDL_SEISIO_LIBRARY (else it is unset)
#         [-DEXPECT_STDOUT=<regex>]         a line of standard output must match
#         [-DEXPECT_STDOUT2=<regex>]        ... and one that matches this
#         [-DFORBID_STDOUT=<regex>]         no line of standard output may match
#         [-DEXPECT_STDERR_FILE=<file>]     standard error must be exactly this file
#         [-DEXPECT_STDERR=<text>]          ... or exactly this text (\n for newlines)
#         [-DEXPECT_STDERR_REGEX=<regex>]   ... or match this regular expression
#         -P run_gdl.cmake
# In every expected text and pattern the two characters \n stand for a
# newline.  Without any EXPECT_STDERR* standard error must be empty.  The two lines GDL
# writes at start without a display (GTK+ and wxWidgets) are left out of the
# comparison, and nothing else.  GDL's exit status must be 0.
foreach(v GDL PRO_PATH CALL)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "run_gdl.cmake: ${v} is not set")
  endif()
endforeach()

# The same start on every machine: no display, and no library path from the
# caller's environment unless the test sets one.
unset(ENV{DISPLAY})
# GDL starts a thread per core for its array operations; one is plenty for
# these small arrays and keeps tests that run side by side from crowding.
set(ENV{OMP_NUM_THREADS} 1)
# GDL's FILE_CHMOD and SPAWN run a shell named by SHELL, which a bare
# environment (env -i, some CI runners) lacks.
if("$ENV{SHELL}" STREQUAL "")
  set(ENV{SHELL} /bin/sh)
endif()
if(DEFINED LIBRARY_ENV)
  set(ENV{IDL_SEISIO_LIBRARY} "${LIBRARY_ENV}")
else()
  unset(ENV{IDL_SEISIO_LIBRARY})
endif()

# PRO_PATH goes in front of GDL's own path, so that GDL's library routines
# stay reachable; !QUIET keeps the "% Compiled module" lines out.
set(statement "!PATH = '${PRO_PATH}' + PATH_SEP(/SEARCH_PATH) + !PATH & !QUIET = 1 & ${CALL}")
execute_process(COMMAND ${GDL} -quiet -e "${statement}"
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)

string(REGEX REPLACE "(^|\n)[0-9:]+: Error: Unable to initialize GTK\\+, is DISPLAY set properly\\?\n" "\\1" err "${err}")
string(REGEX REPLACE "(^|\n)WARNING: wxWidgets not initializing, widget-related commands will not be available\\.\n" "\\1" err "${err}")

message("---- gdl -e \"${statement}\"\n---- standard output:\n${out}---- standard error (start-up warnings left out):\n${err}----")

foreach(v EXPECT_STDOUT EXPECT_STDOUT2 FORBID_STDOUT EXPECT_STDERR EXPECT_STDERR_REGEX)
  if(DEFINED ${v})
    string(REPLACE "\\n" "\n" ${v} "${${v}}")
  endif()
endforeach()

set(failed "")
if(NOT rc STREQUAL "0")
  string(APPEND failed "GDL exited with ${rc}\n")
endif()
foreach(v EXPECT_STDOUT EXPECT_STDOUT2)
  if(DEFINED ${v} AND NOT out MATCHES "(^|\n)${${v}}(\n|$)")
    string(APPEND failed "no line of standard output matches: ${${v}}\n")
  endif()
endforeach()
if(DEFINED FORBID_STDOUT AND out MATCHES "(^|\n)${FORBID_STDOUT}(\n|$)")
  string(APPEND failed "a line of standard output matches: ${FORBID_STDOUT}\n")
endif()
if(DEFINED EXPECT_STDERR_FILE)
  file(READ "${EXPECT_STDERR_FILE}" want)
elseif(DEFINED EXPECT_STDERR)
  set(want "${EXPECT_STDERR}")
else()
  set(want "")
endif()
if(DEFINED EXPECT_STDERR_REGEX)
  if(NOT err MATCHES "${EXPECT_STDERR_REGEX}")
    string(APPEND failed "standard error does not match: ${EXPECT_STDERR_REGEX}\n")
  endif()
elseif(NOT err STREQUAL want)
  string(APPEND failed "standard error differs; expected exactly:\n${want}")
endif()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
