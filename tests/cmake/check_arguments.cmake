# The script's arguments after "--" (cmake -P SCRIPT -- ARGS...): the first COUNT of them as
# CHECK_1, CHECK_2, ... read straight from the command line (so a regular expression arrives as
# written), the rest as the list CHECK_COMMAND.
function(check_arguments count)
  set(next 0)
  set(command "")
  math(EXPR last "${CMAKE_ARGC} - 1")
  foreach(i RANGE ${last})
    if(next GREATER count)
      string(REPLACE ";" "\\;" argument "${CMAKE_ARGV${i}}")  # one argument, semicolons and all
      list(APPEND command "${argument}")
    elseif(next GREATER 0)
      set(CHECK_${next} "${CMAKE_ARGV${i}}" PARENT_SCOPE)
    endif()
    if(next GREATER 0 OR CMAKE_ARGV${i} STREQUAL "--")
      math(EXPR next "${next} + 1")
    endif()
  endforeach()
  if(next LESS_EQUAL count)
    message(FATAL_ERROR "usage: cmake -P SCRIPT -- ${count} values, then PROGRAM [ARGS...]")
  endif()
  set(CHECK_COMMAND "${command}" PARENT_SCOPE)
endfunction()
