# pzm_add_qtest(TARGET CLASS name [TIMEOUT seconds] [ENVIRONMENT var=value...]):
# one ctest entry a Qt Test function, named Class.function, so that a failure
# names its function. The functions are listed after each build by running
# the program with -functions; a line "function()" belongs to CLASS, a line
# "Class::function()" (a program of several classes) to its own class and is
# run by passing "Class::function".
set(PZM_QTEST_LISTER ${CMAKE_CURRENT_LIST_DIR}/PzmQtTestList.cmake)

function(pzm_add_qtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CLASS;TIMEOUT" "ENVIRONMENT")
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_functions.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D CLASS=${arg_CLASS} -D TARGET=${target}
            -D OUTPUT=${list_file} -P ${PZM_QTEST_LISTER}
    BYPRODUCTS ${list_file}
    VERBATIM)
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  file(WRITE ${include_file}
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES TIMEOUT ${arg_TIMEOUT}\n"
    "                      ENVIRONMENT \"${arg_ENVIRONMENT}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
