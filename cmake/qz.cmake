# qz_library(name SOURCES... [DEPS libs...])
#   One static library per subsystem folder or platform module.
function(qz_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# The standard headers most of the code includes, compiled once for all the
# libraries and plug-ins (position-independent, as they are) and reused by
# each: a unity batch of a library otherwise parses them anew.
set(QZ_COMMON_HEADERS <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <map> <memory> <string>
    <utility> <vector>)

# qz_share_precompiled_headers(folders...)
#   At the end of the top-level list: every library of the folders (and their
#   subfolders) that has no precompiled headers of its own reuses one copy.
function(qz_share_precompiled_headers)
  file(WRITE ${PROJECT_BINARY_DIR}/qz_library_pch.cpp "// Holds the libraries' precompiled headers.\n")
  add_library(qz_library_pch OBJECT ${PROJECT_BINARY_DIR}/qz_library_pch.cpp)
  set_target_properties(qz_library_pch PROPERTIES UNITY_BUILD OFF)
  target_precompile_headers(qz_library_pch PRIVATE ${QZ_COMMON_HEADERS})
  set(folders ${ARGN})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$" OR target STREQUAL qz_library_pch)
        continue()
      endif()
      get_target_property(own ${target} PRECOMPILE_HEADERS)
      get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
      get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
      if(own OR reused OR NOT pic)
        continue()
      endif()
      target_precompile_headers(${target} REUSE_FROM qz_library_pch)
    endforeach()
  endwhile()
endfunction()

# Every test program runs through this launcher: a temporary HOME, settings
# folders and working folder of its own, removed afterwards.
set(QZ_TEST_WORLD ${CMAKE_CURRENT_LIST_DIR}/test_world.sh)

# qz_test(name SOURCES... [DEPS libs...] [STARTS_PROGRAM regex] [ALONE regex]
#         [OWN_FOLDER regex])
#   One GoogleTest executable per subsystem; CTest runs its long suites each
#   in a process of its own and its short ones a few to a process
#   (cmake/qz_suites.cmake). Suites matching ALONE, which the folder's list
#   names to give them properties of their own, always run alone. Suites
#   matching OWN_FOLDER write beside their program: no two of them run at once.
#   The large cases at their full sizes (QZ_TEST_FULL) take minutes under the
#   sanitizers: the limit leaves them room and still stops a hung case.
#   The suites whose names match STARTS_PROGRAM run the built QZServer from
#   its own folder, of which one copy runs at a time: CTest runs no two of
#   them at once, whichever program they belong to. (Served tests run their
#   own copies from folders of their own.)
# The precompiled headers every test program reuses, made once. The test
# programs differ only in definitions the headers do not use, so one copy
# serves them all (-Winvalid-pch would say otherwise). Executables compile
# with -fPIE, which the copy must match.
function(qz_test_precompiled_headers)
  if(TARGET qz_test_pch)
    return()
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/qz_test_pch.cpp "// Holds the test programs' precompiled headers.\n")
  add_library(qz_test_pch OBJECT ${PROJECT_BINARY_DIR}/qz_test_pch.cpp)
  set_target_properties(qz_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF UNITY_BUILD OFF)
  target_compile_options(qz_test_pch PRIVATE -fPIE ${QZ_TEST_COMPILE_OPTIONS})
  target_link_libraries(qz_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(qz_test_pch PRIVATE <gtest/gtest.h> ${QZ_COMMON_HEADERS})
endfunction()

function(qz_test name)
  cmake_parse_arguments(A "" "STARTS_PROGRAM;ALONE;OWN_FOLDER" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} qz_testkit GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES QZ_TEST_DEPS "${A_DEPS}")
  # The test framework's headers are the heaviest every test file includes;
  # all test programs share one precompiled copy of them.
  qz_test_precompiled_headers()
  target_precompile_headers(${name} REUSE_FROM qz_test_pch)
  target_compile_options(${name} PRIVATE ${QZ_TEST_COMPILE_OPTIONS})
  # Test files are small and include much the same headers, so they compile
  # in larger batches than the libraries: the inline code they share is then
  # generated once per batch.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 48)
  # One CTest test per suite, listed from the built program.
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D OUTPUT=${suites} -D PREFIX=${name}
            -D LAUNCHER=${QZ_TEST_WORLD} -D STARTS_PROGRAM=${A_STARTS_PROGRAM} -D ALONE=${A_ALONE} -D OWN_FOLDER=${A_OWN_FOLDER}
            -D COSTS=${PROJECT_SOURCE_DIR}/tests/test_costs.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/qz_suites.cmake
    BYPRODUCTS ${suites}
    VERBATIM)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake
    "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
endfunction()

# qz_test_batch(program group SOURCES files...)
#   Test files of the program that must not share a batch with its other
#   sources (their helpers name what other suites name, or moving them would
#   reorder the other batches) compile in batches of their own: an object
#   library of the program's settings, linked into it. Each file on its own
#   would parse the test framework's headers once more.
function(qz_test_batch program group)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  set(target ${program}_${group})
  add_library(${target} OBJECT ${A_SOURCES})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF UNITY_BUILD_BATCH_SIZE 48)
  target_compile_options(${target} PRIVATE -fPIE ${QZ_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM qz_test_pch)
  target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${program},COMPILE_DEFINITIONS>)
  target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${program},INCLUDE_DIRECTORIES>)
  get_target_property(deps ${program} QZ_TEST_DEPS)
  target_link_libraries(${target} PRIVATE ${deps} qz_testkit GTest::gtest)
  target_link_libraries(${program} PRIVATE ${target})
endfunction()

# qz_fuzz_target(target RUNS n [DEPS libs...])
#   fuzz_<target> from <target>_fuzz.cpp of the calling folder. With clang and
#   QZ_FUZZ=ON (`make fuzz`) a libFuzzer program; otherwise a short CTest test
#   through the replay driver: the committed corpus (corpus/<target>), then n
#   inputs mutated with a fixed seed.
#   In the test build fuzz_<target> is an object library: the targets of one
#   folder that embed the same resources share one replay program
#   (fuzz_replay_<folder>), which picks its target by --target=<target>.
#   Each sanitized program links the whole stack, so one program per target
#   cost a link of some 240 MB each.
function(qz_fuzz_target target)
  cmake_parse_arguments(A "" "RUNS" "DEPS" ${ARGN})
  set(program fuzz_${target})
  if(QZ_FUZZ)
    add_executable(${program} ${target}_fuzz.cpp)
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${program} PRIVATE ${A_DEPS})
    return()
  endif()
  add_library(${program} OBJECT ${target}_fuzz.cpp)
  # The entry points get names of their own, so several targets link into
  # one program.
  target_compile_definitions(${program} PRIVATE LLVMFuzzerTestOneInput=QzFuzzOneInput_${target}
                                                LLVMFuzzerInitialize=QzFuzzInitialize_${target})
  target_link_libraries(${program} PUBLIC ${A_DEPS})
  set_target_properties(${program} PROPERTIES QZ_FUZZ_TARGET ${target} QZ_FUZZ_RUNS ${A_RUNS}
                        QZ_FUZZ_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${target})
  get_property(targets DIRECTORY PROPERTY QZ_FUZZ_TARGETS)
  if(NOT targets)
    cmake_language(DEFER CALL qz_fuzz_replay_programs)
  endif()
  set_property(DIRECTORY APPEND PROPERTY QZ_FUZZ_TARGETS ${target})
endfunction()

# At the end of a folder with fuzz targets: one replay program per set of
# embedded resources, and one CTest test per target.
function(qz_fuzz_replay_programs)
  get_property(targets DIRECTORY PROPERTY QZ_FUZZ_TARGETS)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(MAKE_C_IDENTIFIER "${folder}" stem)
  set(keys)
  foreach(target IN LISTS targets)
    get_target_property(key fuzz_${target} QZ_FUZZ_EMBED_KEY)
    if(NOT key)
      set(key none)
    endif()
    list(APPEND keys ${key})
  endforeach()
  set(distinct ${keys})
  list(REMOVE_DUPLICATES distinct)
  list(LENGTH distinct groups)
  set(g 0)
  foreach(key IN LISTS distinct)
    set(replay fuzz_replay_${stem})
    if(groups GREATER 1)
      set(replay fuzz_replay_${stem}_${g})
    endif()
    set(declarations "")
    set(entries "")
    set(objects)
    set(embed)
    set(i 0)
    foreach(target IN LISTS targets)
      list(GET keys ${i} k)
      math(EXPR i "${i} + 1")
      if(NOT k STREQUAL key)
        continue()
      endif()
      list(APPEND objects fuzz_${target})
      string(APPEND declarations "extern \"C\" int QzFuzzOneInput_${target}(const uint8_t*, size_t);\n")
      string(APPEND entries "    {\"${target}\", &QzFuzzOneInput_${target}},\n")
      if(NOT embed)
        get_target_property(embed fuzz_${target} QZ_FUZZ_EMBED_SOURCE)
      endif()
      get_target_property(runs fuzz_${target} QZ_FUZZ_RUNS)
      get_target_property(corpus fuzz_${target} QZ_FUZZ_CORPUS)
      add_test(NAME fuzz_${target} COMMAND ${QZ_TEST_WORLD} $<TARGET_FILE:${replay}> --target=${target} -seed=1 -runs=${runs} ${corpus})
      set_tests_properties(fuzz_${target} PROPERTIES TIMEOUT 120)
    endforeach()
    set(table ${CMAKE_CURRENT_BINARY_DIR}/${replay}_targets.cpp)
    file(GENERATE OUTPUT ${table} CONTENT
"// Generated: the fuzz targets of ${replay}.
#include \"tests/fuzz/fuzz_replay.h\"

${declarations}
const FuzzReplayTarget kFuzzReplayTargets[] = {
${entries}    {nullptr, nullptr},
};
")
    add_executable(${replay} ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_replay_main.cpp ${table})
    set_source_files_properties(${table} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    target_link_libraries(${replay} PRIVATE ${objects})
    if(embed)
      target_sources(${replay} PRIVATE ${embed})
      target_link_options(${replay} PRIVATE "LINKER:--export-dynamic-symbol=qz_module_resources")
    endif()
    math(EXPR g "${g} + 1")
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/resources.cmake)
