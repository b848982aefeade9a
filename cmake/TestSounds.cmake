# The Ogg sounds of the tests, the fuzz starting inputs and the benchmarks,
# encoded at build time from sine tones (qb_tone writes the WAV, oggenc of
# the Debian vorbis tools encodes it). QB_TEST_SOUNDS_DIR names their folder;
# targets that read them depend on qb_test_sounds.
find_program(QB_OGGENC oggenc REQUIRED)

add_executable(qb_tone ${PROJECT_SOURCE_DIR}/tools/tone/ToneWav.cpp ${PROJECT_SOURCE_DIR}/tools/pack/SoundImages.cpp)
target_include_directories(qb_tone PRIVATE ${PROJECT_SOURCE_DIR})

set(QB_TEST_SOUNDS_DIR ${CMAKE_BINARY_DIR}/test_sounds)
# name=rate:channels:seconds
set(QB_TEST_SOUNDS
  stereo_1s=44100:2:1
  stereo_10s=44100:2:10
  stereo_60s=44100:2:60
  mono_short=44100:1:0.1)

set(outputs)
foreach(entry IN LISTS QB_TEST_SOUNDS)
  string(REPLACE "=" ";" pair ${entry})
  list(GET pair 0 name)
  list(GET pair 1 shape)
  string(REPLACE ":" ";" shape ${shape})
  list(GET shape 0 rate)
  list(GET shape 1 channels)
  list(GET shape 2 seconds)
  set(ogg ${QB_TEST_SOUNDS_DIR}/${name}.ogg)
  add_custom_command(OUTPUT ${ogg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QB_TEST_SOUNDS_DIR}
    COMMAND qb_tone ${QB_TEST_SOUNDS_DIR}/${name}.wav ${rate} ${channels} ${seconds}
    COMMAND ${QB_OGGENC} -Q -q 4 -s 1 -o ${ogg} ${QB_TEST_SOUNDS_DIR}/${name}.wav
    DEPENDS qb_tone
    VERBATIM)
  list(APPEND outputs ${ogg})
endforeach()
add_custom_target(qb_test_sounds DEPENDS ${outputs})

# A target that reads the sounds.
function(qb_use_test_sounds target)
  add_dependencies(${target} qb_test_sounds)
  target_compile_definitions(${target} PRIVATE QB_TEST_SOUNDS_DIR="${QB_TEST_SOUNDS_DIR}")
endfunction()
