# Builds the game's content from nothing (no cache) into OUT and compares
# the container with the one the build wrote, which may have come from the
# cache: a clean build and a cached one give the same bytes.
#   cmake -DCONTENTC=... -DMANIFEST=... -DOUT=... -DEXPECTED=... -P CleanContentBuild.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CONTENTC} ${MANIFEST} ${OUT}/data.win ${OUT}/CodeTable.cpp ${OUT}/Container.c
  ${OUT}/ResourceIndex.h
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the clean content build failed (${built})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/data.win ${EXPECTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "a clean content build differs from ${EXPECTED}")
endif()
file(REMOVE_RECURSE ${OUT})
