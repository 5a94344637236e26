# Checks a Windows build of idl_seisio.dll from its PE tables, as objdump -p
# prints them (x86_64-w64-mingw32-objdump reads 32- and 64-bit DLLs alike):
#   - the file format is FORMAT (pei-i386 or pei-x86-64);
#   - the export table holds exactly the names in EXPECTED, undecorated, and
#     no entry reachable by ordinal only;
#   - the DLL imports from KERNEL32.dll and msvcrt.dll and nothing else (no
#     libstdc++, libgcc, libwinpthread or api-ms-* DLL).
#
#   cmake -DDLL=idl_seisio.dll -DOBJDUMP=x86_64-w64-mingw32-objdump
#         -DEXPECTED=src/idl/exports.txt [-DFORMAT=pei-i386] -P check_dll.cmake
foreach(v DLL OBJDUMP EXPECTED)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "check_dll.cmake: -D${v}=... is missing")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p failed on ${DLL}")
endif()
string(REPLACE ";" "," out "${out}")
string(REPLACE "\n" ";" lines "${out}")

set(failures "")

string(REGEX MATCH "file format ([^ \n;]+)" m "${out}")
set(format "${CMAKE_MATCH_1}")
if(DEFINED FORMAT AND NOT format STREQUAL FORMAT)
  list(APPEND failures "file format is '${format}', not ${FORMAT}")
endif()

# Exports: the count of address-table entries, and the names listed under
# "[Ordinal/Name Pointer] Table" up to the next blank line.
set(exports "")
set(entries "")
set(in_names FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*Export Address Table[ \t]+([0-9a-fA-F]+)$" AND entries STREQUAL "")
    math(EXPR entries "0x${CMAKE_MATCH_1}")
  endif()
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names TRUE)
  elseif(in_names)
    if(line MATCHES "^[ \t]*\\[ *[0-9]+\\] +(.+)$")
      list(APPEND exports "${CMAKE_MATCH_1}")
    else()
      set(in_names FALSE)
    endif()
  endif()
endforeach()
list(SORT exports)
file(STRINGS ${EXPECTED} expected)
list(SORT expected)
list(LENGTH expected nexpected)
if(NOT exports STREQUAL expected)
  list(APPEND failures "exports differ:\n    found:    ${exports}\n    expected: ${expected}")
endif()
if(NOT entries STREQUAL "${nexpected}")
  list(APPEND failures "the export address table has '${entries}' entries, not ${nexpected}")
endif()
foreach(name IN LISTS exports)
  if(name MATCHES "@")
    list(APPEND failures "decorated export ${name}")
  endif()
endforeach()

# Imports, normal and delay-loaded: every "DLL Name:" line.
set(imports "")
foreach(line IN LISTS lines)
  if(line MATCHES "DLL Name: *(.+)$")
    list(APPEND imports "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES imports)
foreach(dll IN LISTS imports)
  string(TOLOWER "${dll}" lower)
  if(NOT lower STREQUAL "kernel32.dll" AND NOT lower STREQUAL "msvcrt.dll")
    list(APPEND failures "imports ${dll}: only KERNEL32.dll and msvcrt.dll are allowed")
  endif()
endforeach()

message(STATUS "${DLL} (${format})")
message(STATUS "  exports: ${exports}")
message(STATUS "  imports: ${imports}")
if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "${DLL}:\n  ${text}")
endif()
