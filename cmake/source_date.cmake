# seisio_source_epoch(<var> <source folder>): the time of the source, in
# seconds since 1970, for what a build dates without a release date of its
# own (the newest entry of the README's "Changes" when it names none):
# SOURCE_DATE_EPOCH when set, else the last commit's time, else now.
function(seisio_source_epoch out source_dir)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "" AND NOT source_dir STREQUAL "")
    execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
      OUTPUT_VARIABLE epoch RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT rc EQUAL 0)
      set(epoch "")
    endif()
  endif()
  if(epoch STREQUAL "")
    string(TIMESTAMP epoch "%s" UTC)
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()
