# Sources that are compiled alone in a batched build (QB_UNITY): each keeps a
# file-local name that another source of its target keeps too, which one
# batch cannot hold twice; the memory manager replaces the global operator
# new and delete, which must not be inlined into their callers.
set(QB_UNITY_ALONE
  src/core/Code.cpp
  src/core/Console.cpp
  src/core/Constant.cpp
  src/core/InstanceHooks.cpp
  src/core/MemoryManager.cpp
  src/core/ShellHooks.cpp
  content/art/Controls.cpp
  src/graphics/ImageDecode.cpp
  src/assets/Particles.cpp
  src/assets/SkeletonInstance.cpp
  src/audio/LegacySound.cpp
  src/audio/MCIAudio.cpp
  src/data/BufferOps.cpp
  src/data/Stream.cpp
  src/graphics/Shader.cpp
  src/assets/TextDraw.cpp
  src/objmodel/JsMath.cpp
  src/objmodel/JsObjectLibrary.cpp
  src/objmodel/JsStringLibrary.cpp
  src/physics/PhysicsJointFunctions.cpp
  src/services/SteamUserStats.cpp
  src/services/SteamWorkshop.cpp
  src/services/SteamWorkshopQueries.cpp
  src/world/MotionPlanning.cpp
  src/world/GameSaveRecords.cpp
  src/scene/BackgroundFunctions.cpp
  src/platform/MessageBox.cpp
  tools/contentc/UrlTable.cpp
  tests/core/ScriptTest.cpp
  tests/core/ValueConvertTest.cpp
  tests/core/ValueNumberTest.cpp
  tests/data/BufferTest.cpp
  tests/data/DsMapFunctionsTest.cpp
  tests/data/DsListFunctionsTest.cpp
  tests/data/DsFunctionsTest.cpp
  tests/graphics/GLDrawTest.cpp
  tests/graphics/GLSurfaceTest.cpp
  tests/graphics/GLTextTest.cpp
  tests/graphics/GLTextureTest.cpp
  tests/net/PacketFramingTest.cpp
  tests/objmodel/JsGlobalTest.cpp
  tests/objmodel/JsMathTest.cpp
  tests/objmodel/JsNumberLibraryTest.cpp
  tests/objmodel/JsObjectTest.cpp
  tests/vm/ProfilerTest.cpp
  tests/world/PathTest.cpp
  tests/world/TimeLineTest.cpp)
# Batches a target's own C++ sources by cmake/UnityGroups.py; the sources it
# leaves out, and generated ones, are compiled alone.
function(qb_unity_groups target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(own)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    if(path MATCHES "\\.cpp$" AND path MATCHES "^${PROJECT_SOURCE_DIR}/" AND EXISTS ${path})
      list(APPEND own ${path})
    endif()
  endforeach()
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/UnityGroups.py
                          ${CMAKE_UNITY_BUILD_BATCH_SIZE} ${own}
                  OUTPUT_VARIABLE groups COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" groups "${groups}")
  foreach(line IN LISTS groups)
    if(line MATCHES "^([0-9]+) (.+)$")
      set_source_files_properties(${CMAKE_MATCH_2} TARGET_DIRECTORY ${target}
        PROPERTIES UNITY_GROUP ${target}_${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${own})
endfunction()

if(QB_UNITY)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  list(TRANSFORM QB_UNITY_ALONE PREPEND ${PROJECT_SOURCE_DIR}/)
  set_source_files_properties(${QB_UNITY_ALONE} DIRECTORY ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  # Every fuzz target registers itself under the same file-local name.
  foreach(target test_fuzz qb_fuzz)
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
  # The game's units each keep helpers named after what they do, and each
  # scenario brings a game of its own under the same names: their batches
  # are chosen so that no two sources in one keep the same file-local name.
  foreach(target qb_game test_scenario)
    if(TARGET ${target})
      qb_unity_groups(${target})
    endif()
  endforeach()
endif()
