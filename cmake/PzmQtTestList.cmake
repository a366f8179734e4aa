# Run by pzm_add_qtest after a build: writes OUTPUT, the add_test() calls of
# EXECUTABLE's test functions and the list ${TARGET}_TESTS of their names.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${EXECUTABLE} -functions
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} -functions failed (${status}): ${errors}")
endif()
set(script "set(${TARGET}_TESTS)\n")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(([A-Za-z0-9_]+)::)?([A-Za-z0-9_]+)\\(\\)$")
    continue()
  endif()
  if(CMAKE_MATCH_2)
    set(name "${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
    set(arg "${CMAKE_MATCH_2}::${CMAKE_MATCH_3}")
  else()
    set(name "${CLASS}.${CMAKE_MATCH_3}")
    set(arg "${CMAKE_MATCH_3}")
  endif()
  string(APPEND script "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[${arg}]==])\n"
                       "list(APPEND ${TARGET}_TESTS [==[${name}]==])\n")
endforeach()
file(WRITE ${OUTPUT} "${script}")
