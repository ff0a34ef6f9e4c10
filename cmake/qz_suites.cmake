# Run after a test program is built: lists its test suites and writes one
# CTest test per suite, each running that suite's cases in one process.
# Starting a sanitized program for every case cost more than the cases.
# LAUNCHER runs the program in a world of its own (test_world.sh).
#   cmake -D PROGRAM=<path> -D OUTPUT=<file> -D PREFIX=<name> -D LAUNCHER=<path>
#         [-D STARTS_PROGRAM=<regex>] -P qz_suites.cmake
# Suites matching STARTS_PROGRAM hold the lock of the built QZServer's folder.
execute_process(COMMAND "${LAUNCHER}" "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed: ${result}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends with a dot, maybe
  # followed by a comment naming its type parameter.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([=[${suite}]=] [==[${LAUNCHER}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES TIMEOUT 600 LABELS ${PREFIX})\n")
    if(STARTS_PROGRAM AND suite MATCHES "${STARTS_PROGRAM}")
      string(APPEND script "set_tests_properties([=[${suite}]=] PROPERTIES RESOURCE_LOCK QZServer_folder)\n")
    endif()
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
