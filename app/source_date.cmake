# The program's source date, before which it writes no date to the clock. It comes from the
# source, never from the build machine's clock (which may itself be wrong): SOURCE_DATE_EPOCH
# when the build is given one (the reproducible-builds convention), else the date of the last
# commit. A tree holding this file is no older than the day the rule was written, so that day
# stands in without git and is the least the date can be: a commit made on a machine whose
# clock was wrong cannot lower it.
set(KESTRIVAL_SOURCE_DATE_WRITTEN 1797033600)  # 2026-12-12 00:00:00 UTC
# 9999-12-31 23:59:59 UTC, the last second an HTTP date can name.
set(KESTRIVAL_SOURCE_DATE_LAST 253402300799)

# Sets out_var to the source date of the tree at source_dir, in seconds since 1970 UTC.
function(kestrival_source_date source_dir out_var)
  set(stamp "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT stamp STREQUAL "")
    string(LENGTH "${stamp}" digits)
    if(NOT stamp MATCHES "^[0-9]+$" OR digits GREATER 12 OR stamp GREATER KESTRIVAL_SOURCE_DATE_LAST)
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a count of seconds since 1970: '${stamp}'")
    endif()
  else()
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} log -1 --format=%ct
        OUTPUT_VARIABLE stamp RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT status EQUAL 0 OR NOT stamp MATCHES "^[0-9]+$")
        set(stamp "")
      endif()
    endif()
  endif()
  if(stamp STREQUAL "" OR stamp LESS KESTRIVAL_SOURCE_DATE_WRITTEN)
    set(stamp ${KESTRIVAL_SOURCE_DATE_WRITTEN})
  endif()
  set(${out_var} ${stamp} PARENT_SCOPE)
endfunction()
