# Shared objects loaded by the tests of the loader and of the URL file access:
# a stand-in http access module (liboxhttp.so) and a module with "init" and
# "fini" entry points (dlctest.so). They are built into tests/fakelib, away
# from the programs' library folder, and the tests point the loader there with
# ovDlcSetLibraryDir(RUNTIME_FAKE_LIB_DIR).
set(runtime_fake_lib_dir ${CMAKE_BINARY_DIR}/tests/fakelib)
add_library(runtime_fake_oxhttp MODULE ${CMAKE_CURRENT_SOURCE_DIR}/tests/fake/fake_oxhttp.cpp)
set_target_properties(runtime_fake_oxhttp PROPERTIES
  OUTPUT_NAME oxhttp LIBRARY_OUTPUT_DIRECTORY ${runtime_fake_lib_dir})
add_library(runtime_fake_dlctest MODULE ${CMAKE_CURRENT_SOURCE_DIR}/tests/fake/dlctest.cpp)
set_target_properties(runtime_fake_dlctest PROPERTIES
  PREFIX "" OUTPUT_NAME dlctest LIBRARY_OUTPUT_DIRECTORY ${runtime_fake_lib_dir})
foreach(test_target runtime_oburl_test runtime_obsys_test)
  if(TARGET ${test_target})
    add_dependencies(${test_target} runtime_fake_oxhttp runtime_fake_dlctest)
    target_compile_definitions(${test_target} PRIVATE RUNTIME_FAKE_LIB_DIR="${runtime_fake_lib_dir}")
  endif()
endforeach()
