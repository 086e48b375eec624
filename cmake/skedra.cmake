# skedra_tests(<prefix> LIBS <libs...>)
# Every tests/*_test.cpp in the calling folder becomes its own test program
# <prefix>_<name>, linked with GoogleTest and the given libraries, so that one
# module's tests build and run on their own.
function(skedra_tests prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  foreach(src IN LISTS test_sources)
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "_test$" "" name ${name})
    set(target ${prefix}_${name}_test)
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE
      SKEDRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      SKEDRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      SKEDRA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${target}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "SOURCE_DATE_EPOCH=1700000000")
  endforeach()
endfunction()
