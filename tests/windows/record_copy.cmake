# What the seisio.exe scripts share: their arguments checked, and the
# example shot record that the build writes copied into a fresh scratch
# folder.  Included by seisio_info.cmake, seisio_convert.cmake and
# seisio_plot.cmake, whose name SCRIPT gives.
foreach(v EMULATOR SEISIO RECORD DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "${SCRIPT}: -D${v}=... is missing")
  endif()
endforeach()
set(ENV{WINEDEBUG} -all)
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
foreach(name shot1001.dat shot1001.su)
  if(NOT EXISTS "${RECORD}/${name}")
    message(FATAL_ERROR "${RECORD}/${name} is missing: the build writes it (target example_record)")
  endif()
  file(COPY_FILE "${RECORD}/${name}" "${DIR}/${name}")
endforeach()
