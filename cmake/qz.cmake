# qz_library(name SOURCES... [DEPS libs...])
#   One static library per subsystem folder or platform module.
function(qz_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# qz_test(name SOURCES... [DEPS libs...])
#   One GoogleTest executable per subsystem; cases are discovered by CTest.
#   The large cases at their full sizes (QZ_TEST_FULL) take minutes under the
#   sanitizers: the limit leaves them room and still stops a hung case.
function(qz_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} qz_testkit GTest::gtest GTest::gtest_main)
  # The test framework's headers are the heaviest every test file includes.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <string> <vector> <cstdint> <cstring>)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/resources.cmake)
