# trivane_test(NAME SOURCES... LIBS ...): a GoogleTest executable registered with ctest.
# Tests run on the headless window system with their settings in a scratch folder.
function(trivane_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The test environment goes through env(1): ctest's ENVIRONMENT property cannot carry a
  # list through test discovery.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;TRIVANE_BACKEND=headless;TRIVANE_BIN=${CMAKE_BINARY_DIR}/bin;TRIVANE_SOURCE=${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    DISCOVERY_MODE PRE_TEST)
endfunction()

# trivane_bench(NAME SOURCES... LIBS ...): a Google Benchmark executable in bench/.
function(trivane_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# trivane_dll(TARGET OUTPUT): gives a shared library the file name the loaders look for.
function(trivane_dll target file)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file} SUFFIX "")
endfunction()
