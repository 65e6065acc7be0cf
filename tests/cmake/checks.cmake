# Tests that check a command's exit code and its output both. CTest's PASS_REGULAR_EXPRESSION
# ignores the exit code, so a test written with it passes when the program printed the text and
# then crashed; these run the command from a CMake script that looks at both.
set(RAVO_CHECKS_DIR ${CMAKE_CURRENT_LIST_DIR})

# add_run_check(NAME EXIT CODE OUTPUT REGEX COMMAND PROGRAM [ARGS...])
# Passes when PROGRAM exits with CODE and its output (stdout and stderr) matches REGEX.
function(add_run_check name)
  cmake_parse_arguments(PARSE_ARGV 1 CHECK "" "EXIT;OUTPUT" "COMMAND")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -P ${RAVO_CHECKS_DIR}/run_check.cmake -- ${CHECK_EXIT} "${CHECK_OUTPUT}" ${CHECK_COMMAND})
endfunction()

# add_repeat_check(NAME LINES REGEX [CONTAINS REGEX] COMMAND PROGRAM [ARGS...])
# Runs PROGRAM twice. Passes when both runs exit 0 and print the same lines matching LINES, and
# those lines match CONTAINS (by default LINES itself: at least one such line).
function(add_repeat_check name)
  cmake_parse_arguments(PARSE_ARGV 1 CHECK "" "LINES;CONTAINS" "COMMAND")
  if(NOT DEFINED CHECK_CONTAINS)
    set(CHECK_CONTAINS ${CHECK_LINES})
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -P ${RAVO_CHECKS_DIR}/repeat_check.cmake -- "${CHECK_LINES}" "${CHECK_CONTAINS}" ${CHECK_COMMAND})
endfunction()
