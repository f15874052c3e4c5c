# jotnet_library(NAME DIRS dir... [LIBS lib...])
# A static library of every .cpp file in the given folders (relative to the
# calling folder). A folder that has no source yet still yields a library,
# so that the tree builds while a subsystem is being written. LIBS are the
# libraries of the folders its files include, no more and no fewer
# (scripts/check-layout.sh holds them to it), and what they use outside
# the tree. Its files include from the top of the tree ("platform/types.h"),
# and so do those of whatever links it.
function(jotnet_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIRS)
    set(ARG_DIRS .)
  endif()
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    # A normalised folder, so that the globbed paths match the excluded ones.
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE
               OUTPUT_VARIABLE folder)
    string(REGEX REPLACE "/$" "" folder "${folder}")
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# jotnet_test(NAME DIRS dir... LIBS lib... [WINDOW_SYSTEM] [LABELS label...]
#             [FIXTURES_REQUIRED fixture...])
# One GoogleTest executable per subsystem; every test case becomes a CTest
# test; cmake/test_environment.cpp gives each the offscreen Qt platform and
# the folders of the source and build trees. Its main is GoogleTest's own,
# or with WINDOW_SYSTEM the one that starts the window system around the
# tests (tests/support/window/); what a program starts beside that comes
# in LIBS as an environment of tests/support/program/.
function(jotnet_test name)
  cmake_parse_arguments(ARG "WINDOW_SYSTEM" "" "DIRS;LIBS;LABELS;FIXTURES_REQUIRED" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  if(ARG_WINDOW_SYSTEM)
    set(main jotnet_window_test_main)
  else()
    set(main GTest::gtest_main)
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/cmake/test_environment.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${main} ${ARG_LIBS} GTest::gtest GTest::gmock
                                        jotnet_test_support)
  jotnet_test_precompiled_header(${name} "${ARG_WINDOW_SYSTEM}" "${ARG_LIBS}")
  target_compile_definitions(${name} PRIVATE
    JOTNET_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    JOTNET_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(properties TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND properties LABELS ${ARG_LABELS})
  endif()
  if(ARG_FIXTURES_REQUIRED)
    list(APPEND properties FIXTURES_REQUIRED ${ARG_FIXTURES_REQUIRED})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
  # The threaded tests' programs, which the ThreadSanitizer stage builds
  # alone: the target jotnet_tsan_tests.
  if("tsan" IN_LIST ARG_LABELS)
    if(NOT TARGET jotnet_tsan_tests)
      add_custom_target(jotnet_tsan_tests)
    endif()
    add_dependencies(jotnet_tsan_tests ${name})
  endif()
endfunction()

# GoogleTest's header, and Qt's widget headers in the programs over Qt, cost
# more to read than most test files: each is read once, into a header
# precompiled by the first test program of its kind and taken by the
# others. Qt's targets add flags that the header must be made with, so the
# programs over Qt have a header of their own.
function(jotnet_test_precompiled_header name window_system libraries)
  set(headers <gtest/gtest.h> <string> <vector>)
  if(window_system OR libraries MATCHES "Qt6::|jotnet_shell|jotnet_win")
    set(kind qt)
    list(APPEND headers <QApplication> <QWidget>)
  else()
    set(kind plain)
  endif()
  get_property(maker GLOBAL PROPERTY jotnet_test_header_maker_${kind})
  if(maker)
    target_precompile_headers(${name} REUSE_FROM ${maker})
  else()
    target_precompile_headers(${name} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY jotnet_test_header_maker_${kind} ${name})
  endif()
endfunction()
