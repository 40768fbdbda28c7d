# build_speed.cmake: a faster build. The headers nearly every file includes (the standard library's,
# and GoogleTest's in the tests) are compiled once and reused by every target, the test executables
# (and in the dev and asan presets the game's files) are compiled in unity batches, and links go through lld when it is installed (Debian's lld
# package; gold, from binutils, otherwise). docs/performance.md has the figures.

include(CheckLinkerFlag)

option(ROPEGUARD_PRECOMPILED_HEADERS "Compile the common headers once for every target" ON)
option(ROPEGUARD_UNITY_TESTS "Compile each test executable's files in a few batches (unity build)" ON)
# The dev and asan presets batch the game's own files too (src/, server/, bench/, tools/): half their
# compile, as a batch reads the game's headers and makes the JSON library's code once. The release and
# fuzz presets compile them file by file, so a file that misses an include of its own still fails.
option(ROPEGUARD_UNITY_GAME "Compile the game's own files in unity batches too" OFF)
set(ROPEGUARD_UNITY_BATCH 8 CACHE STRING "Files compiled together in each batch of a unity build")
# The dev preset gives the tests' and benchmarks' own files line tables and function names only
# (-g1): a third less of their compile than -g, the same -Og code (so the tests run as fast), and a
# failure's backtrace still names file and line; the game's files keep full debug info.
set(ROPEGUARD_TEST_CXX_FLAGS "" CACHE STRING "Options for the files under tests/ and bench/, after the build type's")
separate_arguments(rg_test_flags UNIX_COMMAND "${ROPEGUARD_TEST_CXX_FLAGS}")
# Targets compiled file by file: none now. A file whose helper has the name of another's in its
# batch fails with "redefinition": rename the helper (or add its target here).
set(rg_unity_skip)

set(rg_std_headers
  <algorithm> <array> <chrono> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <optional>
  <set> <sstream> <string> <string_view> <unordered_map> <utility> <vector>)

# rg_precompile_common_headers(): after every target is defined; gives each C++ target of the build
# the shared precompiled headers (tests/ targets also get GoogleTest's), the test executables their
# unity batches, and the tests' and benchmarks' files ROPEGUARD_TEST_CXX_FLAGS.
function(rg_precompile_common_headers)
  set(with_tests FALSE)
  if(ROPEGUARD_PRECOMPILED_HEADERS)
    file(WRITE ${PROJECT_BINARY_DIR}/rg_pch.cpp "// The precompiled headers' own translation unit.\n")
    add_library(rg_pch OBJECT ${PROJECT_BINARY_DIR}/rg_pch.cpp)
    set(game_headers ${rg_std_headers})
    # Clang reads a precompiled header lazily, so the JSON header costs the files that do not use it
    # nothing and saves the 14 that do about a second each under the fuzz preset's sanitizers. GCC
    # loads the whole header into every file, so there it stays out (and the dev build still finds
    # any file that uses JSON without including it).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      list(APPEND game_headers <nlohmann/json.hpp>)
    endif()
    target_precompile_headers(rg_pch PRIVATE ${game_headers})
    if(TARGET GTest::gtest)
      add_library(rg_test_pch OBJECT ${PROJECT_BINARY_DIR}/rg_pch.cpp)
      target_link_libraries(rg_test_pch PRIVATE GTest::gtest)
      target_precompile_headers(rg_test_pch PRIVATE ${rg_std_headers} <gtest/gtest.h>)
      target_compile_options(rg_test_pch PRIVATE ${rg_test_flags})  # made under the tests' own flags
      set(with_tests TRUE)
    endif()
  endif()
  rg_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR target MATCHES "^rg_(test_)?pch$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    if(dir MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench)/")
      target_compile_options(${target} PRIVATE ${rg_test_flags})
    endif()
    if(dir MATCHES "^${PROJECT_SOURCE_DIR}/tests/")
      set(unity ${ROPEGUARD_UNITY_TESTS})
    else()
      set(unity ${ROPEGUARD_UNITY_GAME})
    endif()
    if(unity AND NOT target IN_LIST rg_unity_skip)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ROPEGUARD_UNITY_BATCH})
      # GCC takes the batched files for headers and warns of their own anonymous-namespace types.
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
    if(NOT ROPEGUARD_PRECOMPILED_HEADERS)
      continue()
    elseif(with_tests AND dir MATCHES "^${PROJECT_SOURCE_DIR}/tests/")
      target_link_libraries(${target} PRIVATE GTest::gtest)
      target_precompile_headers(${target} REUSE_FROM rg_test_pch)
    else()
      # The benchmarks' -g1 files use the game's -g header: GCC takes a header with more debug
      # information than the file asks for.
      target_precompile_headers(${target} REUSE_FROM rg_pch)
    endif()
  endforeach()
endfunction()

# rg_targets_below(DIR OUT): the targets defined in DIR and the folders below it.
function(rg_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    rg_targets_below(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

check_linker_flag(CXX -fuse-ld=lld rg_has_lld)
if(rg_has_lld)
  add_link_options(-fuse-ld=lld)
else()
  check_linker_flag(CXX -fuse-ld=gold rg_has_gold)
  if(rg_has_gold)
    add_link_options(-fuse-ld=gold)
  endif()
endif()
