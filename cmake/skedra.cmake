# Precompiled headers (SKEDRA_PCH). GoogleTest, and Qt where a program uses
# it, cost seconds in every test source that includes them; they are compiled
# once per kind of test (plain, Qt Gui, Qt Widgets: the kinds differ in their
# compile options) and every test program reuses the one of its kind.
set(SKEDRA_PCH_STD <algorithm> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
    <optional> <set> <sstream> <string> <string_view> <unordered_map> <utility> <vector>)
set(SKEDRA_PCH_QT_GUI <QByteArray> <QColor> <QFont> <QHash> <QImage> <QList> <QMap> <QObject>
    <QPainter> <QPixmap> <QPoint> <QRect> <QSize> <QString> <QStringList> <QTimer> <QVariant>)
set(SKEDRA_PCH_QT_WIDGETS ${SKEDRA_PCH_QT_GUI} <QAction> <QApplication> <QCheckBox> <QComboBox>
    <QDialog> <QDialogButtonBox> <QHBoxLayout> <QLabel> <QLineEdit> <QListWidget> <QMainWindow>
    <QMenu> <QPushButton> <QStatusBar> <QTabWidget> <QTableWidget> <QVBoxLayout> <QWidget>)

# skedra_pch_options(<target>): without its time stamp in a precompiled
# header made by clang, the compiler cache can keep the header.
function(skedra_pch_options target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

# The headers are made without the test folders' own macros (their paths),
# which a compile may add to a precompiled header but not change.
if(SKEDRA_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(skedra_pch_source ${CMAKE_BINARY_DIR}/skedra_pch.cpp)
  if(NOT EXISTS ${skedra_pch_source})
    file(WRITE ${skedra_pch_source} "// The precompiled headers' own translation unit.\n")
  endif()
  find_package(Qt6 QUIET COMPONENTS Core Gui Widgets)
  # Each kind: the Qt module it links and the Qt headers it adds.
  set(skedra_pch_module_qtgui Qt6::Gui)
  set(skedra_pch_headers_qtgui ${SKEDRA_PCH_QT_GUI})
  set(skedra_pch_module_qtwidgets Qt6::Widgets)
  set(skedra_pch_headers_qtwidgets ${SKEDRA_PCH_QT_WIDGETS})
  foreach(kind IN ITEMS plain qtgui qtwidgets)
    set(pch skedra_test_pch_${kind})
    set(qt ${skedra_pch_module_${kind}})
    set(headers ${skedra_pch_headers_${kind}})
    if(qt AND NOT TARGET ${qt})
      continue()
    endif()
    add_library(${pch} OBJECT ${skedra_pch_source})
    target_link_libraries(${pch} PRIVATE GTest::gtest GTest::gmock ${qt})
    skedra_pch_options(${pch})
    target_precompile_headers(${pch} PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${SKEDRA_PCH_STD} ${headers})
  endforeach()
endif()

# skedra_qt_kind(<out> <libs...>): "qtwidgets", "qtgui", "qtcore" or "plain",
# after the highest Qt module the libraries bring to a compile (through the
# libraries they pass on to their users).
function(skedra_qt_kind out)
  set(todo ${ARGN})
  set(seen "")
  set(kind plain)
  while(todo)
    list(POP_FRONT todo lib)
    if(lib MATCHES "^\\$<" OR lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib STREQUAL "Qt6::Widgets")
      set(kind qtwidgets)
      break()
    elseif(lib STREQUAL "Qt6::Gui")
      set(kind qtgui)
    elseif(lib MATCHES "^Qt6::" AND kind STREQUAL "plain")
      set(kind qtcore)
    endif()
    get_target_property(imported ${lib} IMPORTED)
    if(NOT imported)
      get_target_property(next ${lib} INTERFACE_LINK_LIBRARIES)
      if(next)
        list(APPEND todo ${next})
      endif()
    endif()
  endwhile()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# skedra_test_pch(<target> <libs...>): the test program reuses the
# precompiled headers of its kind (none for a program that reaches Qt Core only).
function(skedra_test_pch target)
  if(NOT SKEDRA_PCH)
    return()
  endif()
  skedra_qt_kind(kind ${ARGN})
  if(TARGET skedra_test_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM skedra_test_pch_${kind})
  endif()
endfunction()

# skedra_qt_library_pch(<targets...>): each library precompiles the Qt Widgets
# headers for its own sources.
function(skedra_qt_library_pch)
  if(NOT SKEDRA_PCH)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      target_precompile_headers(${target} PRIVATE ${SKEDRA_PCH_STD} ${SKEDRA_PCH_QT_WIDGETS})
      skedra_pch_options(${target})
    endif()
  endforeach()
endfunction()

# skedra_tests(<prefix> LIBS <libs...> [ENV <NAME=value>...])
# Every tests/*_test.cpp in the calling folder becomes its own test program
# <prefix>_<name>, linked with GoogleTest and the given libraries, so that one
# module's tests build and run on their own. ENV adds variables to the
# environment every test of the folder runs in. A program that skipped a test
# and failed none ends with testkit's kExitSkipped (77), which CTest shows as
# skipped (a skip message matched in the output would hide a failure beside it).
function(skedra_tests prefix)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  foreach(src IN LISTS test_sources)
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "_test$" "" name ${name})
    set(target ${prefix}_${name}_test)
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} testkit testkit_main GTest::gtest GTest::gmock)
    target_compile_definitions(${target} PRIVATE
      SKEDRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      SKEDRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      SKEDRA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    skedra_test_pch(${target} ${ARG_LIBS})
    # One CTest entry per test program: it runs all its cases in one process
    # (a process per case costs more than the cases themselves under the
    # sanitizers); a failure's output names the case.
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set(environment "SOURCE_DATE_EPOCH=1700000000" ${ARG_ENV})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${environment}" SKIP_RETURN_CODE 77)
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
    # The replay main is compiled once and linked into every replay program.
    if(NOT TARGET fuzz_replay_main)
      add_library(fuzz_replay_main OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/replay_main.cpp)
    endif()
    add_executable(fuzz_${harness}_replay ${source})
    target_link_libraries(fuzz_${harness}_replay PRIVATE ${ARG_LIBS} fuzz_replay_main)
    set_target_properties(fuzz_${harness}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_test(NAME fuzz_replay.${harness} COMMAND fuzz_${harness}_replay ${corpus}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(fuzz_replay.${harness} PROPERTIES ENVIRONMENT "SOURCE_DATE_EPOCH=1700000000")
  endif()
endfunction()
