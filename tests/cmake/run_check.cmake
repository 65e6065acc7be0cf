# Runs a command and checks its exit code and its output (stdout and stderr together).
#   cmake -P run_check.cmake -- CODE REGEX PROGRAM [ARGS...]
# Fails unless PROGRAM exits with CODE and its output matches REGEX (a CMake regular expression).
include(${CMAKE_CURRENT_LIST_DIR}/check_arguments.cmake)
check_arguments(2)
execute_process(COMMAND ${CHECK_COMMAND} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT code STREQUAL CHECK_1)
  message(FATAL_ERROR "exit ${code}, wanted ${CHECK_1}")
endif()
if(NOT out MATCHES "${CHECK_2}")
  message(FATAL_ERROR "the output does not match ${CHECK_2}")
endif()
