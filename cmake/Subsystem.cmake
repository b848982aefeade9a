# One static library per subsystem folder, built from every source file in
# it. Executables link them all through the qb_runtime target, in the layer
# order of src/CMakeLists.txt.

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
  target_include_directories(qb_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_link_libraries(qb_${name} PUBLIC ${QB_DEP_TARGETS})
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
    # The checkers' settings, and a mark for the few tests they cannot run.
    target_sources(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)
    target_compile_definitions(test_${name} PRIVATE QB_SANITIZE)
  endif()
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE qb_runtime GTest::gtest_main GTest::gmock)
  # The tests' own code is built to compile quickly rather than to run fast:
  # the work they drive is the runtime's, optimised in its libraries. Under
  # the checkers, optimising it at all doubles its compile.
  if(QB_SANITIZE)
    target_compile_options(test_${name} PRIVATE $<$<CONFIG:Release>:-O0>)
  else()
    target_compile_options(test_${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  endif()
  if(QB_LTO_ACTIVE)
    target_link_options(test_${name} PRIVATE -fno-lto)
  endif()
  qb_add_test_suites(test_${name})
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
  endif()
endfunction()
