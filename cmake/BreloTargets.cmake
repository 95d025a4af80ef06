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

# Unity builds: a target's units are compiled eight to a batch, so the shared headers are read
# and their templates instantiated once per batch instead of once per file. Two files of one
# target therefore never define the same name in an anonymous namespace. A developer who
# rebuilds one file often may switch it off (-DBRELO_UNITY_BUILD=OFF); CI and scripts keep it.
option(BRELO_UNITY_BUILD "Compile each target's units in batches" ON)
function(brelo_unity target)
  if(BRELO_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # Types of a unit's anonymous namespace look like a header's to the compiler here.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# One precompiled header serves every library, and one every test binary: each is built once
# by a target of its own and reused (GCC refuses a header built with other flags, and
# -Winvalid-pch with -Werror turns that into an error, so a mismatch cannot pass unseen).
add_library(brelo_pch OBJECT "${CMAKE_CURRENT_LIST_DIR}/pch_host.cpp")
set_target_properties(brelo_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
brelo_target_defaults(brelo_pch)
target_link_libraries(brelo_pch PRIVATE Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json fmt::fmt)
target_precompile_headers(brelo_pch PRIVATE ${BRELO_PCH_HEADERS})

function(brelo_use_pch target)
  target_precompile_headers(${target} REUSE_FROM brelo_pch)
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

# Test code is compiled for speed of compilation: the till's own code under test keeps the
# build type's optimisation (it lives in the libraries).
set(BRELO_TEST_COMPILE_OPTIONS -Og)

# The test binaries' precompiled header adds the test framework. The project header is named
# by its path from the top of the tree, so the header is the same text in every checkout.
add_library(brelo_test_pch OBJECT "${CMAKE_CURRENT_LIST_DIR}/pch_host.cpp")
set_target_properties(brelo_test_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
brelo_target_defaults(brelo_test_pch)
target_compile_options(brelo_test_pch PRIVATE ${BRELO_TEST_COMPILE_OPTIONS})
target_link_libraries(brelo_test_pch PRIVATE Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json fmt::fmt
                                             GTest::gtest GTest::gmock)
target_precompile_headers(brelo_test_pch PRIVATE ${BRELO_PCH_HEADERS}
  <gtest/gtest.h> <gmock/gmock.h> [["testing/qt_printers.h"]])

function(brelo_use_test_pch target)
  target_precompile_headers(${target} REUSE_FROM brelo_test_pch)
endfunction()

# Shards of the big test binaries: each a process of its own running a part of the cases.
cmake_host_system_information(RESULT _brelo_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(BRELO_TEST_SHARDS ${_brelo_cores} CACHE STRING "Processes the largest test binary is split into")

# brelo_add_gtest(<name> SOURCES ... LIBS ... [SHARDS n] [PER_CASE]): one GoogleTest binary,
# run offscreen with the software Qt Quick renderer. Its cases run as `n` ctest entries
# "<name>/shard-<i>" (GoogleTest's sharding; default 1), or, with PER_CASE, each case as an
# entry of its own (for cases that need a fresh process each). GTEST_FILTER in the
# environment narrows every shard (scripts/test -R sets it).
function(brelo_add_gtest name)
  cmake_parse_arguments(ARG "PER_CASE" "SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  brelo_target_defaults(${name})
  brelo_use_test_pch(${name})
  brelo_unity(${name})
  target_compile_options(${name} PRIVATE ${BRELO_TEST_COMPILE_OPTIONS})
  target_link_libraries(${name} PRIVATE brelo_testing ${ARG_LIBS} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  set(env "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
  if(ARG_PER_CASE)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120)
    return()
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE 0 ${last})
    add_test(NAME "${name}/shard-${i}" COMMAND ${name})
    set_tests_properties("${name}/shard-${i}" PROPERTIES
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i};GTEST_BRIEF=1"
      TIMEOUT 900)
  endforeach()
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
include("${CMAKE_CURRENT_LIST_DIR}/BreloFeatureQml.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/BreloRecords.cmake")
