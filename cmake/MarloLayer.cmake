# marlo_layer declares one layer of src/: its library, its tests and its benchmarks.
#
#   marlo_layer(geometry
#     DEPENDS foundation                  layers below this one that it uses
#     LIBS PkgConfig::POLYCLIPPING        outside libraries its headers or code need
#     TEST_LIBS ...                       extra libraries only its tests need
#     QT)                                 runs moc, uic and rcc on its sources
#
# The layer's name is its folder below src/ with "/" read as "_" (cutting/dialogs is cutting_dialogs).
# Sources are every .cpp below the folder except those in subfolders that declare a layer of their
# own. Tests are the .cpp files of the matching folder below tests/, benchmarks those below
# benchmarks/. Everything is found by globbing, so parallel work never edits a shared list.

set_property(GLOBAL PROPERTY MARLO_BENCH_SOURCES "")
set_property(GLOBAL PROPERTY MARLO_BENCH_LIBS "")
set_property(GLOBAL PROPERTY MARLO_LAYERS "")

function(marlo_collect_sources out root)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.h)
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
  foreach(nested_file IN LISTS nested)
    get_filename_component(nested_dir ${nested_file} DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(marlo_layer name)
  cmake_parse_arguments(ARG "QT" "" "DEPENDS;LIBS;TEST_LIBS" ${ARGN})
  string(REPLACE "/" "_" target ${name})
  set(target marlo_${target})

  marlo_collect_sources(sources ${CMAKE_SOURCE_DIR}/src/${name})
  if(ARG_QT)
    file(GLOB_RECURSE qt_resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.qrc)
    list(APPEND sources ${qt_resources})
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  foreach(dep IN LISTS ARG_DEPENDS)
    string(REPLACE "/" "_" dep_target ${dep})
    target_link_libraries(${target} PUBLIC marlo_${dep_target})
  endforeach()
  target_link_libraries(${target} PUBLIC ${ARG_LIBS} Threads::Threads)
  target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/std.h)
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  endif()
  set_property(GLOBAL APPEND PROPERTY MARLO_LAYERS ${target})

  marlo_collect_sources(test_sources ${CMAKE_SOURCE_DIR}/tests/${name})
  list(FILTER test_sources INCLUDE REGEX "\\.cpp$")
  # A fuzzing build makes only the libraries and the fuzz targets.
  if(test_sources AND NOT MARLO_FUZZ)
    set(test_target ${target}_tests)
    string(REGEX REPLACE "^marlo_" "" test_target ${test_target})
    if(MARLO_SANITIZE)
      list(APPEND test_sources ${CMAKE_SOURCE_DIR}/tests/support/sanitizer_options.cpp)
    endif()
    add_executable(${test_target} ${test_sources})
    target_link_libraries(${test_target} PRIVATE ${target} marlo_test_support ${ARG_TEST_LIBS}
                          GTest::gmock GTest::gtest_main)
    target_precompile_headers(${test_target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/std.h
                              <gtest/gtest.h>)
    if(ARG_QT)
      set_target_properties(${test_target} PROPERTIES AUTOMOC ON)
    endif()
    # Each test carries its program's name as a label: `ctest -L cutting_tests` runs one program's.
    gtest_discover_tests(${test_target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "MARLO_SOURCE_DIR=${CMAKE_SOURCE_DIR}" LABELS ${test_target})
  endif()

  file(GLOB_RECURSE bench_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/benchmarks/${name}/*.cpp)
  if(bench_sources AND NOT MARLO_FUZZ)
    set_property(GLOBAL APPEND PROPERTY MARLO_BENCH_SOURCES ${bench_sources})
    set_property(GLOBAL APPEND PROPERTY MARLO_BENCH_LIBS ${target})
  endif()
endfunction()

# The one benchmark program: every layer's benchmarks linked together.
function(marlo_finish_benchmarks)
  get_property(sources GLOBAL PROPERTY MARLO_BENCH_SOURCES)
  get_property(libs GLOBAL PROPERTY MARLO_BENCH_LIBS)
  if(sources)
    # Our own main: it lets go what benchmarks keep between runs before the program's statics end.
    add_executable(benchmarks ${sources} ${CMAKE_SOURCE_DIR}/benchmarks/support/benchmark_main.cpp)
    target_link_libraries(benchmarks PRIVATE ${libs} marlo_test_support benchmark::benchmark)
    # Helpers that benchmarks of several layers share live in benchmarks/support/.
    target_include_directories(benchmarks PRIVATE ${CMAKE_SOURCE_DIR}/benchmarks)
    target_compile_definitions(benchmarks PRIVATE MARLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    # The benchmarks that build main windows, once through at the small size, the open in a window
    # of its own after the one-object benchmarks' kept window: a run that crashes, in a benchmark or
    # as the program ends, or whose benchmark stops with an error, fails the tests. Speed is not
    # looked at.
    add_test(NAME benchmarks.main_window_runs_end_cleanly
             COMMAND benchmarks "--benchmark_filter=^(BM_OpenMainWindow|BM_OneObject[A-Za-z]+/1000/|BM_OpenInWindow/10000/)")
  endif()
endfunction()
