# Run after a test program is built: lists its test suites and writes the
# CTest tests that run them, each in one process of its own.
# Starting a sanitized program for every case cost more than the cases, and
# starting one for every short suite still cost more than those suites (a
# tenth to a fifth of a second each, a thousand times over): a suite that
# the tree's recorded costs know to be short shares its process with its
# short neighbours, up to eight of them or two seconds together. A suite
# without a recorded cost, one recorded as long, and one matching ALONE run
# alone. A shared test is named by its suites joined with "+", so that
# `ctest -R Suite` still finds it.
# LAUNCHER runs the program in a world of its own (test_world.sh).
#   cmake -D PROGRAM=<path> -D OUTPUT=<file> -D PREFIX=<name> -D LAUNCHER=<path>
#         [-D COSTS=<file>] [-D STARTS_PROGRAM=<regex>] [-D ALONE=<regex>]
#         [-D OWN_FOLDER=<regex>] -P qz_suites.cmake
# Suites matching STARTS_PROGRAM hold the lock of the built QZServer's folder,
# those matching OWN_FOLDER the lock of their own program's folder, which
# they write in (both run alone).
execute_process(COMMAND "${LAUNCHER}" "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed: ${result}")
endif()

# The recorded costs: "name runs seconds" lines, a shared test's cost split
# evenly among its suites. In thousandths of a second (CMake counts in
# whole numbers).
set(short_limit 1000)
set(group_limit 2000)
set(group_most 8)
if(COSTS AND EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" cost_lines)
  foreach(cost_line IN LISTS cost_lines)
    if(cost_line MATCHES "^([^ ]+) [0-9]+ ([0-9]+)(\\.([0-9]*))?$")
      set(names "${CMAKE_MATCH_1}")
      set(fraction "${CMAKE_MATCH_4}000")
      string(SUBSTRING "${fraction}" 0 3 fraction)
      math(EXPR cost "${CMAKE_MATCH_2} * 1000 + 1${fraction} - 1000")
      string(REPLACE "+" ";" members "${names}")
      list(LENGTH members count)
      math(EXPR cost "${cost} / ${count}")
      foreach(member IN LISTS members)
        set("cost_of_${member}" ${cost})
      endforeach()
    endif()
  endforeach()
endif()

set(script "")
set(group "")
set(group_cost 0)
macro(add_suites_test names)
  string(REPLACE ";" "+" test_name "${names}")
  string(REPLACE ";" ".*:" filter "${names}")
  string(APPEND script
    "add_test([=[${test_name}]=] [==[${LAUNCHER}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}.*]==])\n"
    "set_tests_properties([=[${test_name}]=] PROPERTIES TIMEOUT 600 LABELS ${PREFIX})\n")
endmacro()
macro(flush_group)
  if(group)
    add_suites_test("${group}")
  endif()
  set(group "")
  set(group_cost 0)
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends with a dot, maybe
  # followed by a comment naming its type parameter.
  if(NOT line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  set(alone FALSE)
  if(NOT DEFINED "cost_of_${suite}")
    set(alone TRUE)
  elseif(cost_of_${suite} GREATER_EQUAL short_limit)
    set(alone TRUE)
  elseif(ALONE AND suite MATCHES "${ALONE}")
    set(alone TRUE)
  elseif(STARTS_PROGRAM AND suite MATCHES "${STARTS_PROGRAM}")
    set(alone TRUE)
  elseif(OWN_FOLDER AND suite MATCHES "${OWN_FOLDER}")
    set(alone TRUE)
  endif()
  if(alone)
    add_suites_test("${suite}")
    if(STARTS_PROGRAM AND suite MATCHES "${STARTS_PROGRAM}")
      string(APPEND script "set_tests_properties([=[${suite}]=] PROPERTIES RESOURCE_LOCK QZServer_folder)\n")
    endif()
    if(OWN_FOLDER AND suite MATCHES "${OWN_FOLDER}")
      string(APPEND script "set_tests_properties([=[${suite}]=] PROPERTIES RESOURCE_LOCK ${PREFIX}_folder)\n")
    endif()
    continue()
  endif()
  math(EXPR next_cost "${group_cost} + ${cost_of_${suite}}")
  list(LENGTH group group_size)
  if(group AND (next_cost GREATER group_limit OR group_size GREATER_EQUAL group_most))
    flush_group()
    set(next_cost ${cost_of_${suite}})
  endif()
  list(APPEND group "${suite}")
  set(group_cost ${next_cost})
endforeach()
flush_group()
file(WRITE "${OUTPUT}" "${script}")
