# Shared build rules of the project's libraries, tests and benchmarks.
include(GoogleTest)

set(ZUN_FIXTURES_DIR "${CMAKE_SOURCE_DIR}/../shared/fixtures" CACHE PATH "Official schemas, samples and endpoints used by the tests")
get_filename_component(ZUN_FIXTURES_DIR "${ZUN_FIXTURES_DIR}" ABSOLUTE)

set(ZUN_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-deprecated-declarations)

# Common precompiled headers: Qt Core and the standard library.
set(ZUN_PCH_CORE <QString> <QByteArray> <QStringList> <QList> <QMap> <QHash> <QVariant> <QDateTime>
    <memory> <vector> <string> <functional> <stdexcept>)

function(zun_target_defaults target)
  target_compile_options(${target} PRIVATE ${ZUN_WARNINGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# zun_library(NAME <target> [DEPENDS <targets...>] [PCH <headers...>])
# One static library per folder, built from the folder's own sources (not its sub-folders).
function(zun_library)
  cmake_parse_arguments(Z "" "NAME" "DEPENDS;PCH" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${Z_NAME} STATIC ${srcs})
  zun_target_defaults(${Z_NAME})
  target_link_libraries(${Z_NAME} PUBLIC ${Z_DEPENDS})
  if(Z_PCH)
    target_precompile_headers(${Z_NAME} PRIVATE ${Z_PCH})
  else()
    target_precompile_headers(${Z_NAME} PRIVATE ${ZUN_PCH_CORE})
  endif()
endfunction()

# zun_tests(LIBS <targets...>)
# Every test_*.cpp of the calling folder becomes one test program, discovered by CTest.
function(zun_tests)
  cmake_parse_arguments(Z "" "" "LIBS" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    set(exe "t_${prefix}_${base}")
    add_executable(${exe} ${src})
    zun_target_defaults(${exe})
    target_link_libraries(${exe} PRIVATE ${Z_LIBS} zun_test_support Qt6::Test GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${exe} PRIVATE
      ZUN_FIXTURES_DIR="${ZUN_FIXTURES_DIR}"
      ZUN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      ZUN_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # Tests that run the command-line driver need it built first.
    if(TARGET dfe-cli AND base MATCHES "cli")
      add_dependencies(${exe} dfe-cli)
    endif()
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZUN_FIXTURES_DIR=${ZUN_FIXTURES_DIR};LC_ALL=C.UTF-8"
                 TIMEOUT 600)
  endforeach()
endfunction()

# zun_benchmark(NAME <target> SOURCES <files...> LIBS <targets...>)
function(zun_benchmark)
  cmake_parse_arguments(Z "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${Z_NAME} ${Z_SOURCES})
  zun_target_defaults(${Z_NAME})
  target_link_libraries(${Z_NAME} PRIVATE ${Z_LIBS} benchmark::benchmark)
  target_compile_definitions(${Z_NAME} PRIVATE
    ZUN_FIXTURES_DIR="${ZUN_FIXTURES_DIR}" ZUN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
