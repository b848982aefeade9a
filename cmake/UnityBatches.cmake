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
if(QB_UNITY)
  list(TRANSFORM QB_UNITY_ALONE PREPEND ${PROJECT_SOURCE_DIR}/)
  set_source_files_properties(${QB_UNITY_ALONE} DIRECTORY ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  # Every fuzz target registers itself under the same file-local name, and
  # the game's units each keep helpers named after what they do, and each
  # scenario brings a game of its own under the same names.
  foreach(target test_fuzz qb_fuzz qb_game test_scenario)
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
endif()
