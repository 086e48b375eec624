# The message compiler and the library's own message catalogues. The
# catalogues are compiled at build time and placed beside the programs (bin)
# and beside the test programs (tests), where programs look for them first.
add_executable(obmsgcmp ${CMAKE_CURRENT_SOURCE_DIR}/tools/obmsgcmp_main.cpp)
target_link_libraries(obmsgcmp PRIVATE runtime)

set(runtime_catalogues "")
foreach(catalogue oblib ovlib)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/messages/${catalogue}.h)
  set(output ${CMAKE_BINARY_DIR}/bin/${catalogue}.obm)
  add_custom_command(
    OUTPUT ${output} ${CMAKE_BINARY_DIR}/tests/${catalogue}.obm
    COMMAND obmsgcmp -q ${source} ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tests
    COMMAND ${CMAKE_COMMAND} -E copy ${output} ${CMAKE_BINARY_DIR}/tests/${catalogue}.obm
    DEPENDS obmsgcmp ${source}
    COMMENT "Compiling message catalogue ${catalogue}"
    VERBATIM)
  list(APPEND runtime_catalogues ${output})
endforeach()
add_custom_target(runtime_messages ALL DEPENDS ${runtime_catalogues})

# Every test program of the runtime library needs the catalogues.
get_property(runtime_targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
foreach(target IN LISTS runtime_targets)
  if(target MATCHES "^runtime_.*_test$")
    add_dependencies(${target} runtime_messages)
  endif()
endforeach()
