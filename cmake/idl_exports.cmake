# seisio_idl_exports(TARGET EXPORTS): makes the shared library TARGET export
# exactly the routines named in EXPORTS (one name a line), the form in which
# IDL's CALL_EXTERNAL looks them up, on every platform:
#   - Linux: a version script made from the list, every other symbol local;
#   - Windows: a .def made from the list.  32-bit routines are __stdcall,
#     _name@8 in the objects: the .def names them so and --kill-at exports
#     them undecorated.  The linker's own import library would then lose the
#     @8 that callers' objects refer to, so dlltool writes it from the same
#     .def.
# The C++ and GCC runtimes go inside a Windows DLL, which then needs only
# KERNEL32.dll and msvcrt.dll, whatever the host has installed.
function(seisio_idl_exports target exports)
  file(STRINGS ${exports} names)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${exports})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_exports)
  if(WIN32)
    set(decoration "")
    if(MINGW AND CMAKE_SIZEOF_VOID_P EQUAL 4)
      set(decoration "@8")
    endif()
    set(def "LIBRARY ${target}.dll\nEXPORTS\n")
    foreach(name IN LISTS names)
      string(APPEND def "    ${name}${decoration}\n")
    endforeach()
    file(CONFIGURE OUTPUT ${out}.def CONTENT "${def}")
    target_sources(${target} PRIVATE ${out}.def)
    if(decoration)
      target_link_options(${target} PRIVATE "LINKER:--kill-at")
      if(NOT CMAKE_DLLTOOL)
        find_program(CMAKE_DLLTOOL NAMES i686-w64-mingw32-dlltool dlltool REQUIRED)
      endif()
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_DLLTOOL} -k -d ${out}.def -D ${target}.dll -l $<TARGET_LINKER_FILE:${target}>
        COMMENT "Import library of ${target}.dll with the stdcall names")
    endif()
    if(MINGW)
      target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    endif()
  elseif(NOT APPLE)
    set(map "/* ${target} exports these routines and nothing else. */\n{\n  global:\n")
    foreach(name IN LISTS names)
      string(APPEND map "    ${name};\n")
    endforeach()
    string(APPEND map "  local:\n    *;\n};\n")
    file(CONFIGURE OUTPUT ${out}.map CONTENT "${map}")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${out}.map" "LINKER:--no-undefined")
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${out}.map)
  endif()
endfunction()
