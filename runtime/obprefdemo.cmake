# A small program that declares options and prints its usage listing; the
# preference tests run it. It lives beside the test programs, where the
# library's message catalogues are.
add_executable(obpref_demo ${CMAKE_CURRENT_SOURCE_DIR}/tests/demo/obpref_demo.cpp)
target_link_libraries(obpref_demo PRIVATE runtime)
set_target_properties(obpref_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
if(TARGET runtime_messages)
  add_dependencies(obpref_demo runtime_messages)
endif()
if(TARGET runtime_obpref_test)
  add_dependencies(runtime_obpref_test obpref_demo)
  target_compile_definitions(runtime_obpref_test PRIVATE RUNTIME_PREF_DEMO="$<TARGET_FILE:obpref_demo>")
endif()
