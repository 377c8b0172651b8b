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
endfunction()

# Test programs and benchmarks link every static library with its debug information: compressed,
# a build folder takes less than half the disk, and debuggers still read it.
function(zun_comprimir_depuracao target)
  target_link_options(${target} PRIVATE -Wl,--compress-debug-sections=zlib)
endfunction()

# Publishes headers to the targets that link <target>, under their paths from the source root
# ("fiscal/util/ovtexto.h"): each library gets a folder of links to its own headers only, so a
# target sees the headers of the libraries it links and no others. Refreshed at every configure.
function(zun_publicar_cabecalhos target)
  set(pasta ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${pasta})
  foreach(h IN LISTS ARGN)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${h})
    get_filename_component(destino ${pasta}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${destino})
    file(CREATE_LINK ${h} ${pasta}/${rel} SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY ${pasta})
  get_target_property(tipo ${target} TYPE)
  if(tipo STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${pasta})
  else()
    target_include_directories(${target} PUBLIC ${pasta})
  endif()
endfunction()

# zun_library(NAME <target> [SUBDIRS <folders...>] [PUBLIC <targets...>] [PRIVATE <targets...>]
#             [PCH <headers...>])
# One static library per folder, built from the folder's own sources and those of the listed
# sub-folders (a sub-folder with a library of its own is not listed). PUBLIC lists what the
# library's headers need (it passes to the targets that link it), PRIVATE what only its sources
# need. A library without sources yet is an interface target with the same links.
function(zun_library)
  cmake_parse_arguments(Z "" "NAME" "SUBDIRS;PUBLIC;PRIVATE;PCH" ${ARGN})
  set(srcs)
  set(cabecalhos)
  foreach(pasta IN ITEMS . ${Z_SUBDIRS})
    file(GLOB fontes CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${pasta}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${pasta}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/${pasta}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/${pasta}/*.qrc)
    file(GLOB h CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pasta}/*.h)
    list(APPEND srcs ${fontes})
    list(APPEND cabecalhos ${h})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "\\.h$")
  if(NOT srcs)
    add_library(${Z_NAME} INTERFACE)
    target_link_libraries(${Z_NAME} INTERFACE ${Z_PUBLIC} ${Z_PRIVATE})
    zun_publicar_cabecalhos(${Z_NAME} ${cabecalhos})
    return()
  endif()
  add_library(${Z_NAME} STATIC ${srcs} ${cabecalhos})
  zun_target_defaults(${Z_NAME})
  target_link_libraries(${Z_NAME} PUBLIC ${Z_PUBLIC} PRIVATE ${Z_PRIVATE})
  zun_publicar_cabecalhos(${Z_NAME} ${cabecalhos})
  if(Z_PCH)
    target_precompile_headers(${Z_NAME} PRIVATE ${Z_PCH})
  else()
    target_precompile_headers(${Z_NAME} PRIVATE ${ZUN_PCH_CORE})
  endif()
endfunction()

# zun_tests(LIBS <targets...>)
# The folders of the checkout are given to a program only when its source names them: a path in
# the compiler's command line makes the object differ from one checkout to another, so the
# compiler cache could not serve the other programs.
function(zun_pastas_no_codigo alvo texto)
  if(texto MATCHES "ZUN_(FIXTURES|SOURCE|BINARY)_DIR")
    target_compile_definitions(${alvo} PRIVATE
      ZUN_FIXTURES_DIR="${ZUN_FIXTURES_DIR}"
      ZUN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      ZUN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  endif()
endfunction()

# Every test_*.cpp of the calling folder becomes one test program, discovered by CTest. A test
# whose source runs the command-line driver ("dfe-cli") has the driver built first.
function(zun_tests)
  cmake_parse_arguments(Z "" "" "LIBS" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  string(REPLACE "-" "_" prefix "${prefix}")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    set(exe "t_${prefix}_${base}")
    add_executable(${exe} ${src})
    zun_target_defaults(${exe})
    zun_comprimir_depuracao(${exe})
    target_link_libraries(${exe} PRIVATE ${Z_LIBS} zun_test_support zun_test_guarda Qt6::Test GTest::gtest GTest::gmock
                          GTest::gtest_main)
    file(READ ${src} texto)
    zun_pastas_no_codigo(${exe} "${texto}")
    if(TARGET dfe-cli AND texto MATCHES "dfe-cli")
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
  zun_comprimir_depuracao(${Z_NAME})
  target_link_libraries(${Z_NAME} PRIVATE ${Z_LIBS} benchmark::benchmark)
  set(texto "")
  foreach(src IN LISTS Z_SOURCES)
    get_filename_component(caminho ${src} ABSOLUTE)
    file(READ ${caminho} parte)
    string(APPEND texto "${parte}")
  endforeach()
  zun_pastas_no_codigo(${Z_NAME} "${texto}")
endfunction()
