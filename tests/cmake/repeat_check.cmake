# Runs a command twice and checks that both runs succeed and print the same lines of a kind: a
# seeded run must repeat exactly.
#   cmake -P repeat_check.cmake -- LINES CONTAINS PROGRAM [ARGS...]
# Fails unless both runs exit 0, their lines matching LINES are the same, and those lines match
# CONTAINS (CMake regular expressions).
include(${CMAKE_CURRENT_LIST_DIR}/check_arguments.cmake)
check_arguments(2)
foreach(run first second)
  execute_process(COMMAND ${CHECK_COMMAND} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code STREQUAL "0")
    message("${out}")
    message(FATAL_ERROR "the ${run} run failed: exit ${code}")
  endif()
  string(REGEX MATCHALL "[^\n]*(${CHECK_1})[^\n]*" found "${out}")
  string(REPLACE ";" "\n" ${run} "${found}")
  message("${run} run:\n${${run}}")
endforeach()
if(NOT first MATCHES "${CHECK_2}")
  message(FATAL_ERROR "the lines do not match ${CHECK_2}")
endif()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the second run differs from the first")
endif()
