# skedra_tests(<prefix> LIBS <libs...> [ENV <NAME=value>...])
# Every tests/*_test.cpp in the calling folder becomes its own test program
# <prefix>_<name>, linked with GoogleTest and the given libraries, so that one
# module's tests build and run on their own. ENV adds variables to the
# environment every test of the folder runs in.
function(skedra_tests prefix)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  foreach(src IN LISTS test_sources)
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "_test$" "" name ${name})
    set(target ${prefix}_${name}_test)
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} testkit GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE
      SKEDRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      SKEDRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      SKEDRA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # One CTest entry per test program: it runs all its cases in one process
    # (a process per case costs more than the cases themselves under the
    # sanitizers); a failure's output names the case.
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set(environment "SOURCE_DATE_EPOCH=1700000000" ${ARG_ENV})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${environment}")
  endforeach()
endfunction()

# skedra_fuzz(<harness> LIBS <libs...>)
# fuzz/<harness>.cpp defines LLVMFuzzerTestOneInput for one reader of outside
# input. The normal build links it with a small replay main into
# fuzz_<harness>_replay, and CTest feeds it every file of fuzz/corpus/<harness>/
# (under the sanitizers of scripts/test). With SKEDRA_FUZZ (clang) it becomes
# the libFuzzer program fuzz_<harness>, which scripts/fuzz runs.
function(skedra_fuzz harness)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${harness}.cpp)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${harness})
  if(SKEDRA_FUZZ)
    add_executable(fuzz_${harness} ${source})
    target_link_libraries(fuzz_${harness} PRIVATE ${ARG_LIBS})
    target_link_options(fuzz_${harness} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${harness} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  else()
    add_executable(fuzz_${harness}_replay ${source} ${CMAKE_CURRENT_SOURCE_DIR}/replay_main.cpp)
    target_link_libraries(fuzz_${harness}_replay PRIVATE ${ARG_LIBS})
    set_target_properties(fuzz_${harness}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_test(NAME fuzz_replay.${harness} COMMAND fuzz_${harness}_replay ${corpus}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(fuzz_replay.${harness} PROPERTIES ENVIRONMENT "SOURCE_DATE_EPOCH=1700000000")
  endif()
endfunction()
