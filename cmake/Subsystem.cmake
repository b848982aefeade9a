# One static library per subsystem folder, built from every source file in
# it. Executables link them all through the qb_runtime target, in the layer
# order of src/CMakeLists.txt.

# The script that refuses an include running up the layers; empty, the build
# leaves that to the compiler and the linker alone.
if(NOT DEFINED QB_LAYER_CHECK)
  set(QB_LAYER_CHECK ${PROJECT_SOURCE_DIR}/scripts/check-layers)
endif()
set(QB_LAYERS_DIR ${CMAKE_BINARY_DIR}/layers)

function(qb_add_subsystem name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.c)
  # The local store client is a shared library of its own, never linked in.
  list(FILTER sources EXCLUDE REGEX "/src/platform/storeclient/")
  if(NOT sources)
    return()
  endif()
  add_library(qb_${name} STATIC ${sources})
  if(QB_LTO_ACTIVE)
    target_compile_options(qb_${name} PRIVATE -flto=auto -ffat-lto-objects)
  endif()
  target_link_libraries(qb_${name} PUBLIC ${QB_DEP_TARGETS})
endfunction()

# The layers of src/, bottom up. Each folder's library sees only its own
# folder and the folders below it, through a folder of links made for it
# (build/layers/<folder>), and links only the libraries below it; a program
# that links the library's own objects whole and nothing above it proves that
# it calls nothing upward. An include that runs upward does not compile, a
# call that runs upward does not link, and the layer check refuses the
# spellings the compiler would still find beside the file ("../scene/X.h").
function(qb_add_layers)
  qb_add_layer_check()
  set(below)
  set(folders)
  foreach(name IN LISTS ARGN)
    list(APPEND folders ${name})
    qb_add_subsystem(${name} ${name})
    target_include_directories(qb_${name} PRIVATE ${QB_LAYERS_DIR}/${name})
    qb_make_layer_tree(${name} ${folders})
    if(below)
      target_link_libraries(qb_${name} PUBLIC ${below})
    endif()
    if(TARGET qb_layer_check)
      add_dependencies(qb_${name} qb_layer_check)
    endif()
    # The checked build compiles the same sources: proving the links once,
    # in the ordinary build, is enough.
    if(NOT QB_SANITIZE)
      qb_add_layer_link_check(${name})
    endif()
    set(below qb_${name})
  endforeach()
endfunction()

# build/layers/<name>: one link per folder the layer may include.
function(qb_make_layer_tree name)
  set(tree ${QB_LAYERS_DIR}/${name})
  file(GLOB stale ${tree}/*)
  if(stale)
    file(REMOVE ${stale})
  endif()
  file(MAKE_DIRECTORY ${tree})
  foreach(folder IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${tree}/${folder} SYMBOLIC)
  endforeach()
endfunction()

# qb_layer_links_<name>: the layer's objects, every one of them, over the
# libraries below it.
function(qb_add_layer_link_check name)
  set(main ${QB_LAYERS_DIR}/LinkCheckMain.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main()\n{\n    return 0;\n}\n")
  add_executable(qb_layer_links_${name} ${main})
  target_link_libraries(qb_layer_links_${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,qb_${name}>")
  if(QB_LTO_ACTIVE)
    target_link_options(qb_layer_links_${name} PRIVATE -fno-lto)
  endif()
endfunction()

# scripts/check-layers over src/ whenever a file of it changes.
function(qb_add_layer_check)
  if(NOT QB_LAYER_CHECK)
    return()
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*)
  set(stamp ${QB_LAYERS_DIR}/checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${QB_LAYER_CHECK} --quiet ${PROJECT_SOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${QB_LAYER_CHECK} ${files}
    COMMENT "Checking the layers of src/")
  add_custom_target(qb_layer_check DEPENDS ${stamp})
endfunction()

# One GoogleTest executable per tests/ folder, registered with CTest suite by
# suite, linked against the whole runtime.
function(qb_add_test_folder folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${folder})
  add_executable(test_${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/HeadlessEnvironment.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/CoreHooks.cpp)
  if(QB_SANITIZE)
    # The checkers' settings.
    target_sources(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)
  endif()
  qb_set_test_code_options(test_${name})
  if(NOT TARGET qb_test_headers)
    qb_add_test_headers()
  endif()
  target_precompile_headers(test_${name} REUSE_FROM qb_test_headers)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE qb_runtime GTest::gtest_main GTest::gmock)
  # The tests drive their folder through the whole runtime; a build of them
  # still refuses a call from their folder's library to a layer above it.
  if(TARGET qb_layer_links_${name})
    add_dependencies(test_${name} qb_layer_links_${name})
  endif()
  if(QB_LTO_ACTIVE)
    target_link_options(test_${name} PRIVATE -fno-lto)
  endif()
  qb_add_test_suites(test_${name})
endfunction()

# What the tests' own code is compiled with; the shared headers below must be
# compiled the same way to be used.
function(qb_set_test_code_options target)
  # Built to compile quickly rather than to run fast: the work the tests drive
  # is the runtime's, optimised in its libraries (the suite takes the same CPU
  # time either way), and optimising it costs a third more compile, twice as
  # much under the checkers.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O0>)
  if(QB_SANITIZE)
    # A mark for the few tests the checkers cannot run.
    target_compile_definitions(${target} PRIVATE QB_SANITIZE)
  endif()
endfunction()

# The test framework's and the standard library's headers, which nearly every
# test source includes, compiled once for all the test folders: parsing them
# again was a fifth of each batch of tests' compile.
function(qb_add_test_headers)
  set(source ${CMAKE_BINARY_DIR}/TestHeaders.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "\n")
  add_library(qb_test_headers OBJECT ${source})
  target_link_libraries(qb_test_headers PRIVATE qb_runtime GTest::gtest GTest::gmock)
  qb_set_test_code_options(qb_test_headers)
  target_precompile_headers(qb_test_headers PRIVATE
    <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstring> <functional> <optional> <string> <utility> <vector>)
endfunction()

# One Google Benchmark executable per bench/ folder. CI builds them so they
# keep compiling; they are run by hand, from a build with QB_BENCH_LTO when
# the figures are compared with other programs. Like the tests, each
# installs the runner's hooks as it starts.
function(qb_add_bench_folder folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(bench_${folder} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/CoreHooks.cpp)
  target_link_libraries(bench_${folder} PRIVATE qb_runtime benchmark::benchmark)
  if(QB_BENCH_LTO)
    qb_link_time_optimise(bench_${folder})
  elseif(QB_LTO_ACTIVE)
    target_link_options(bench_${folder} PRIVATE -fno-lto)
  endif()
endfunction()

# An executable linked with link-time optimisation (Release builds): its own
# sources are compiled for it, and the link optimises across the libraries.
function(qb_link_time_optimise target)
  if(QB_LTO_ACTIVE)
    target_compile_options(${target} PRIVATE -flto=auto)
    target_link_options(${target} PRIVATE -flto=auto)
    # lld cannot read the compiler's intermediate code: the last linker named wins.
    if(QB_LLD)
      target_link_options(${target} PRIVATE -fuse-ld=bfd)
    endif()
  endif()
endfunction()
