# ZELM_UNITY_BUILD=ON compiles the sources of each target in batches of
# ZELM_UNITY_BATCH_SIZE, one translation unit a batch, so the headers that the sources share are
# read once a batch. Every library, test program and tool takes it. File-local names must
# therefore differ between the sources of one target. Batches of 16 rather than 8 took an eighth
# less processor time in the sanitizer build (the records library, its test and what they use).
option(ZELM_UNITY_BUILD "Compile the sources of each target in batches (unity build)" OFF)
set(ZELM_UNITY_BATCH_SIZE 16 CACHE STRING "Sources in one batch of a unity build")
if(ZELM_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZELM_UNITY_BATCH_SIZE})
  # A test fixture in an anonymous namespace is fine in its own source; in a batch GCC warns
  # that the test classes derived from it use a type of another file's anonymous namespace.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# ZELM_UNITY_LIBRARIES=OFF keeps the program's libraries out of the batches of a unity build:
# they compile one source at a time, as scripts/run and scripts/build build them, so a source
# that uses a header it does not include (which a batch would hide) fails there too. The test
# programs, tools and benchmarks stay batched.
option(ZELM_UNITY_LIBRARIES "Batch the sources of the program's libraries too in a unity build" ON)

# ZELM_PRECOMPILED_HEADERS=ON compiles the headers that nearly every source of a target
# includes once for the target. It is off: with GCC 12 and these headers (all of Qt Widgets),
# a source of the window libraries compiled about a third slower with the precompiled header
# than without it, so the set of headers needs narrowing before it pays.
option(ZELM_PRECOMPILED_HEADERS "Precompile the common headers of each target" OFF)
function(zelm_precompiled_headers name qt)
  if(ZELM_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} PRIVATE
      <algorithm> <cstdint> <functional> <map> <memory> <string> <string_view> <vector>
      "${CMAKE_SOURCE_DIR}/model/GEDCOMclasses.h")
    if(qt)
      target_precompile_headers(${name} PRIVATE <QtWidgets>)
    endif()
  endif()
endfunction()

# zelm_library(NAME FOLDER DEPENDS...): a library of every .cpp in the folder (not its subfolders).
function(zelm_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources} ${headers})
  if(NOT ZELM_UNITY_LIBRARIES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  zelm_precompiled_headers(${name} ${ARG_QT})
  # The fuzz targets link every library there is.
  set_property(GLOBAL APPEND PROPERTY ZELM_LIBRARIES ${name})
endfunction()

# Compile options for the test programs' own sources only (scripts/test gives -O1 to its
# optimised pass: a test's own code runs once, its time goes into the libraries, which keep the
# build type's options, and -O1 compiles the test sources about a quarter faster than -O2).
set(ZELM_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options added to the test programs' own sources")

# The public files of other programs that the tests read: the corpus folder beside the checkout.
# A clone without it (as a user makes one) skips the tests that need it; the files that the
# program's own tests always need are copied into tests/data (see tests/README.md).
set(ZELM_CORPUS_DIR "${CMAKE_SOURCE_DIR}/../shared/corpus" CACHE PATH "Folder of the test corpus")

# zelm_test(NAME FOLDER DEPENDS...): one GoogleTest program of every .cpp in tests/FOLDER.
# ALONE lists cases that run in a process of their own each (a library that keeps state per
# process, such as SANE's test backend).
function(zelm_test name)
  cmake_parse_arguments(ARG "QT" "" "DEPENDS;ALONE;WRAPPER" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ZELM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZELM_CORPUS_DIR="${ZELM_CORPUS_DIR}")
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(ZELM_TEST_COMPILE_OPTIONS)
    target_compile_options(${name} PRIVATE ${ZELM_TEST_COMPILE_OPTIONS})
  endif()
  zelm_precompiled_headers(${name} ${ARG_QT})
  if(ZELM_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  # One CTest test per program runs all its cases in one process: a process per case would
  # start the toolkit some two thousand times, which costs most of a test run on a small
  # machine. ZELM_TEST_EACH_CASE=ON lists every case as a test of its own (ctest -R NAME).
  # WRAPPER COMMAND... runs the program through that command (it then sets the platform itself).
  if(ARG_WRAPPER)
    add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}>)
  elseif(ZELM_TEST_EACH_CASE)
    gtest_discover_tests(${name}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  else()
    if(ARG_ALONE)
      list(JOIN ARG_ALONE ":" alone)
      add_test(NAME ${name} COMMAND ${name} --gtest_filter=-${alone})
      foreach(case IN LISTS ARG_ALONE)
        add_test(NAME ${name}_${case} COMMAND ${name} --gtest_filter=${case})
        set_tests_properties(${name}_${case} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
      endforeach()
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

option(ZELM_TEST_EACH_CASE "Register every GoogleTest case as a CTest test of its own" OFF)
include(GoogleTest)

# zelm_window_pictures(NAME FAMILY LANGUAGE [COLOURS] WINDOW...): one test that shows each window
# on the family file in one run of window-probe (in LANGUAGE, en or de) and writes its picture
# into probe/NAME/ of the current build folder; the test fails when a window cannot be shown,
# and with COLOURS (where ImageMagick's identify is installed) when a picture is of one colour.
# One run for all of them, because a run of its own for each window would start the toolkit
# each time.
function(zelm_window_pictures name family language)
  cmake_parse_arguments(ARG "COLOURS" "" "" ${ARGN})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/probe/${name})
  file(MAKE_DIRECTORY ${folder})
  set(windows "")
  foreach(window IN LISTS ARG_UNPARSED_ARGUMENTS)
    list(APPEND windows --window ${window})
  endforeach()
  find_program(IDENTIFY identify)
  if(ARG_COLOURS AND IDENTIFY)
    add_test(NAME ${name}
      COMMAND sh -c "probe=$0 family=$1 language=$2 folder=$3 identify=$4; shift 4; \"$probe\" \"$family\" --lang $language --out \"$folder\" \"$@\" || exit 1; for f in \"$folder\"/*.png; do test \"$(\"$identify\" -format '%k' \"$f\")\" -gt 1 || { echo \"$f is of one colour\"; exit 1; }; done"
              $<TARGET_FILE:window-probe> ${family} ${language} ${folder} ${IDENTIFY} ${windows})
  else()
    add_test(NAME ${name} COMMAND window-probe ${family} --lang ${language} --out ${folder} ${windows})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
