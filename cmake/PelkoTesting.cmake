# pelko_unit_test(name SOURCES ... LIBS ...): a GoogleTest binary run by CTest
# with the label "unit" (the set that CI also runs under the sanitizers).
function(pelko_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set(labels unit ${T_LABELS})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}")
endfunction()

# Adds every immediate subdirectory of the current source directory that has
# a CMakeLists.txt, so that each component owns its own build file.
macro(pelko_add_subdirectories)
  file(GLOB _pelko_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _pelko_children)
  foreach(_child IN LISTS _pelko_children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
