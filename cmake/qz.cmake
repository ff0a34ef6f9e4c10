# qz_library(name SOURCES... [DEPS libs...])
#   One static library per subsystem folder or platform module.
function(qz_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# Every test program runs through this launcher: a temporary HOME, settings
# folders and working folder of its own, removed afterwards.
set(QZ_TEST_WORLD ${CMAKE_CURRENT_LIST_DIR}/test_world.sh)

# qz_test(name SOURCES... [DEPS libs...])
#   One GoogleTest executable per subsystem; CTest runs each of its suites in
#   a process of its own.
#   The large cases at their full sizes (QZ_TEST_FULL) take minutes under the
#   sanitizers: the limit leaves them room and still stops a hung case.
function(qz_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} qz_testkit GTest::gtest GTest::gtest_main)
  # The test framework's headers are the heaviest every test file includes.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <string> <vector> <cstdint> <cstring>)
  # One CTest test per suite, listed from the built program.
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D OUTPUT=${suites} -D PREFIX=${name}
            -D LAUNCHER=${QZ_TEST_WORLD} -P ${PROJECT_SOURCE_DIR}/cmake/qz_suites.cmake
    BYPRODUCTS ${suites}
    VERBATIM)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake
    "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
endfunction()

# qz_fuzz_target(target RUNS n [DEPS libs...])
#   fuzz_<target> from <target>_fuzz.cpp of the calling folder. With clang and
#   QZ_FUZZ=ON (`make fuzz`) a libFuzzer program; otherwise a short CTest test
#   through the replay driver: the committed corpus (corpus/<target>), then n
#   inputs mutated with a fixed seed.
function(qz_fuzz_target target)
  cmake_parse_arguments(A "" "RUNS" "DEPS" ${ARGN})
  set(program fuzz_${target})
  if(QZ_FUZZ)
    add_executable(${program} ${target}_fuzz.cpp)
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${program} ${target}_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_replay_main.cpp)
    add_test(NAME ${program} COMMAND ${QZ_TEST_WORLD} $<TARGET_FILE:${program}> -seed=1 -runs=${A_RUNS}
             ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${target})
    set_tests_properties(${program} PROPERTIES TIMEOUT 120)
  endif()
  target_link_libraries(${program} PRIVATE ${A_DEPS})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/resources.cmake)
