# Shared conventions for every target of the tree.
#
# Sources are found by glob: a module's *.cpp files make its library, its *_test.cpp files
# make its one test binary, so adding a file needs no CMake edit.

set(BRELO_PCH_HEADERS
  <algorithm> <chrono> <cstdint> <functional> <memory> <optional> <string> <string_view>
  <utility> <variant> <vector>
  <QtCore/QObject> <QtCore/QString> <QtCore/QByteArray> <QtCore/QVariant>
  <nlohmann/json.hpp> <fmt/format.h>)

function(brelo_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(BRELO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

function(brelo_use_pch target)
  target_precompile_headers(${target} PRIVATE ${BRELO_PCH_HEADERS})
endfunction()

# brelo_glob_sources(<out-sources> <out-tests> <dir>)
function(brelo_glob_sources out_src out_tests dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  set(src "")
  set(tests "")
  foreach(f IN LISTS all)
    if(f MATCHES "/qml_tests/")
      continue()
    elseif(f MATCHES "_test\\.cpp$" OR f MATCHES "/test_support/")
      list(APPEND tests "${f}")
    else()
      list(APPEND src "${f}")
    endif()
  endforeach()
  set(${out_src} "${src}" PARENT_SCOPE)
  set(${out_tests} "${tests}" PARENT_SCOPE)
endfunction()

# brelo_add_gtest(<name> SOURCES ... LIBS ...): one GoogleTest binary, each test case a
# ctest entry run offscreen with the software Qt Quick renderer.
function(brelo_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  brelo_target_defaults(${name})
  brelo_use_pch(${name})
  target_precompile_headers(${name} PRIVATE "${CMAKE_SOURCE_DIR}/testing/qt_printers.h")
  target_link_libraries(${name} PRIVATE brelo_testing ${ARG_LIBS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software"
               TIMEOUT 120)
endfunction()

# brelo_add_qml_tests(<name> LIB <library>): the Qt Quick Test runner of a module, built from
# its qml_tests/main.cpp and running the tst_*.qml files beside it offscreen.
function(brelo_add_qml_tests name)
  cmake_parse_arguments(ARG "" "LIB" "" ${ARGN})
  qt_add_executable(${name} qml_tests/main.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIB} Qt6::QuickTest)
  target_compile_definitions(${name} PRIVATE
    QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/qml_tests")
  add_test(NAME ${name} COMMAND ${name} -platform offscreen)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software" TIMEOUT 120)
endfunction()
