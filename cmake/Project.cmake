# Shared build rules of the project.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Multimedia Positioning Sql WebEngineWidgets WebEngineCore)
find_package(OpenSSL 3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
find_library(MBEDCRYPTO_LIB mbedcrypto REQUIRED)
find_library(MBEDX509_LIB mbedx509 REQUIRED)
find_library(MBEDTLS_LIB mbedtls REQUIRED)
add_library(qmx_mbedtls INTERFACE)
target_link_libraries(qmx_mbedtls INTERFACE ${MBEDTLS_LIB} ${MBEDX509_LIB} ${MBEDCRYPTO_LIB})

if(QMX_TESTS AND NOT QMX_FUZZ)
  find_package(GTest REQUIRED)
endif()
if(QMX_BENCH AND NOT QMX_FUZZ)
  find_package(benchmark REQUIRED)
endif()

set(QMX_RESOURCES_DIR "${CMAKE_SOURCE_DIR}/resources")

# GCC's "undefined" leaves out float-cast-overflow; clang's includes it. Every
# report stops the program, so a test or a fuzzing run that meets one fails.
if(QMX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(QMX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings as errors for the project's own code only.
function(qmx_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>)
endfunction()

# The kind of the project's own libraries (QMX_LIBRARY_KIND, for every
# add_library of the project but the test mains). Shared in the dev build: each
# test program then holds only its own code instead of a copy of every layer.
# Each library's code lives in exactly one object (no static library of the
# project is linked into a shared one), so process-wide objects stay single.
if(QMX_SHARED_LIBS)
  set(QMX_LIBRARY_KIND SHARED)
  # A shared library names every library it uses, as a static one need not.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-Wl,--no-undefined>)
else()
  set(QMX_LIBRARY_KIND STATIC)
endif()

# qmx_add_library(name [ROOT dir] [LIBS ...] [PUBLIC_INCLUDE dir])
# A library (QMX_LIBRARY_KIND) of every .cpp/.c below ROOT (default: the current
# folder), with the project's root as include root so headers are included by their path.
function(qmx_add_library name)
  cmake_parse_arguments(A "" "ROOT" "LIBS;EXCLUDE" ${ARGN})
  if(NOT A_ROOT)
    set(A_ROOT "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${A_ROOT}/*.cpp" "${A_ROOT}/*.c")
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_library(${name} ${QMX_LIBRARY_KIND} ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_compile_definitions(${name} PUBLIC QMX_RESOURCES_DIR="${QMX_RESOURCES_DIR}")
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  qmx_warnings(${name})
endfunction()

# qmx_add_test(name SOURCES ... LIBS ... [MAIN plain|core|gui|widgets]
#              [LABELS unit|e2e] [ENV k=v ...] [TIMEOUT s] [SUITES suite ...])
# MAIN picks the Qt application object the suite runs under (default: none).
# SUITES: one CTest entry per test suite of the program (name.suite), and
# name.others for any suite not listed, so a long program spreads over
# ctest's jobs and each entry has its own time-out.
function(qmx_add_test name)
  cmake_parse_arguments(A "" "TIMEOUT;MAIN" "SOURCES;LIBS;LABELS;ENV;SUITES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  if(NOT A_MAIN)
    set(A_MAIN plain)
  endif()
  set(main_lib qmx_test_main_${A_MAIN})
  # Every suite may use the platform layer's doubles (kit/test).
  target_link_libraries(${name} PRIVATE ${A_LIBS} kit_test ${main_lib} GTest::gtest GTest::gmock Qt6::Core)
  target_compile_options(${name} PRIVATE -include "${CMAKE_SOURCE_DIR}/tests/support/QtPrinters.h")
  qmx_warnings(${name})
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(entries)
  if(A_SUITES)
    set(listed)
    foreach(suite IN LISTS A_SUITES)
      add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_brief=1 --gtest_filter=${suite}.*)
      list(APPEND entries ${name}.${suite})
      list(APPEND listed ${suite}.*)
    endforeach()
    list(JOIN listed ":" listed)
    add_test(NAME ${name}.others COMMAND ${name} --gtest_brief=1 --gtest_filter=-${listed})
    list(APPEND entries ${name}.others)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set(entries ${name})
  endif()
  foreach(entry IN LISTS entries)
    set_tests_properties(${entry} PROPERTIES
      LABELS "${A_LABELS}"
      TIMEOUT ${A_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QMX_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};QMX_HOME=${CMAKE_BINARY_DIR}/test-homes/${entry};${A_ENV}")
  endforeach()
endfunction()

# qmx_add_e2e_test(name SOURCES ... LIBS ... [CHROMIUM] [MAIN ...] [ENV k=v ...] [TIMEOUT s])
# A whole-system suite (label e2e). CHROMIUM: pages on Qt WebEngine, offscreen
# and unsandboxed, under the widgets application object. Chromium's own code
# (not built here) frees some objects with a sized delete of another size and
# keeps process-wide objects to the end: the sanitizers are told so for its
# library only (tests/e2e/web/lsan.supp).
function(qmx_add_e2e_test name)
  cmake_parse_arguments(A "CHROMIUM" "TIMEOUT;MAIN" "SOURCES;LIBS;ENV" ${ARGN})
  set(libs ${A_LIBS})
  set(env ${A_ENV})
  set(main ${A_MAIN})
  if(A_CHROMIUM)
    list(APPEND libs Qt6::WebEngineWidgets)
    list(APPEND env QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
      ASAN_OPTIONS=new_delete_type_mismatch=0
      LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/e2e/web/lsan.supp)
    if(NOT main)
      set(main widgets)
    endif()
  endif()
  set(more)
  if(main)
    list(APPEND more MAIN ${main})
  endif()
  if(A_TIMEOUT)
    list(APPEND more TIMEOUT ${A_TIMEOUT})
  endif()
  qmx_add_test(${name} SOURCES ${A_SOURCES} LIBS ${libs} LABELS e2e ENV ${env} ${more})
endfunction()

# qmx_add_benchmark(name SOURCES ... LIBS ...)
function(qmx_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${A_LIBS} qmx_kit_naming benchmark::benchmark)
  qmx_warnings(${name})
endfunction()

# qmx_add_fuzzer(name SOURCES ... LIBS ...): a libFuzzer target (fuzz preset).
function(qmx_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${A_LIBS} qmx_kit_naming)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  qmx_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY QMX_FUZZERS ${name})
endfunction()

# Adds every folder below `dir` that holds a CMakeLists.txt (tests, bench, fuzz
# mirror the tree; their folders are leaves).
function(qmx_add_subdirectories dir)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*/CMakeLists.txt")
  list(SORT lists)
  foreach(f IN LISTS lists)
    get_filename_component(d "${f}" DIRECTORY)
    add_subdirectory("${d}")
  endforeach()
endfunction()
