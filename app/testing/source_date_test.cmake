# The source date as the build derives it, for each source it can come from:
#   cmake -DMODULE=app/source_date.cmake -DWORK=<scratch directory> -P source_date_test.cmake
# Each case runs the derivation in a fresh cmake process with its own environment, on scratch
# trees whose commits carry fixed dates; GIT_CEILING_DIRECTORIES keeps git from finding the
# repository the scratch directory sits in.
cmake_minimum_required(VERSION 3.25)

if(DEFINED TREE)  # one derivation, printed
  include(${MODULE})
  kestrival_source_date(${TREE} date)
  message(NOTICE "source date ${date}")
  return()
endif()

include(${MODULE})
set(written ${KESTRIVAL_SOURCE_DATE_WRITTEN})
find_package(Git REQUIRED)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures 0)

# A tree whose one commit is dated at seconds.
function(make_tree name seconds)
  set(tree ${WORK}/${name})
  file(MAKE_DIRECTORY ${tree})
  file(WRITE ${tree}/file "x\n")
  set(git ${CMAKE_COMMAND} -E env GIT_COMMITTER_DATE=@${seconds}+0000
      GIT_AUTHOR_DATE=@${seconds}+0000 ${GIT_EXECUTABLE} -C ${tree} -c user.name=t -c user.email=t@t)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${tree} init -q COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${git} add file COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${git} commit -q -m x COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# case: the derivation for tree with the environment setting env gives expected ("error" for
# a refused configuration).
function(expect case tree env expected)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH GIT_CEILING_DIRECTORIES=${WORK}
      ${env} ${CMAKE_COMMAND} -DMODULE=${MODULE} -DTREE=${WORK}/${tree}
      -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE status ERROR_VARIABLE output)
  if(status EQUAL 0 AND output MATCHES "source date ([0-9]+)")
    set(got ${CMAKE_MATCH_1})
  elseif(NOT status EQUAL 0 AND output MATCHES "SOURCE_DATE_EPOCH is not a count")
    set(got error)
  else()
    set(got "status ${status}: ${output}")
  endif()
  if(got STREQUAL expected)
    message(STATUS "ok: ${case}")
  else()
    message(SEND_ERROR "${case}: expected ${expected}, got ${got}")
  endif()
endfunction()

make_tree(committed 1900000000)  # 2030-03-17
make_tree(old 1000000000)        # 2001, a commit made under a wrong clock
file(MAKE_DIRECTORY ${WORK}/plain)

expect("SOURCE_DATE_EPOCH wins over the commit" committed SOURCE_DATE_EPOCH=1950000000 1950000000)
expect("without it, the last commit's date" committed "" 1900000000)
expect("an empty SOURCE_DATE_EPOCH counts as none" committed SOURCE_DATE_EPOCH= 1900000000)
expect("without git history, the day the rule was written" plain "" ${written})
expect("never before that day: an old commit" old "" ${written})
expect("never before that day: an old SOURCE_DATE_EPOCH" plain SOURCE_DATE_EPOCH=0 ${written})
expect("a SOURCE_DATE_EPOCH that is no number" plain SOURCE_DATE_EPOCH=yesterday error)
expect("a negative SOURCE_DATE_EPOCH" plain SOURCE_DATE_EPOCH=-1 error)
expect("a SOURCE_DATE_EPOCH past the year 9999" plain SOURCE_DATE_EPOCH=253402300800 error)
expect("a SOURCE_DATE_EPOCH too long for the clock" plain SOURCE_DATE_EPOCH=99999999999999999999 error)
