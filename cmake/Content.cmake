# The game's content build. qb_contentc reads content/manifest, draws the
# art (content/art), synthesises the sounds (content/audio), rasterises the
# fonts and writes the container, the code table the game links and the file
# that stores the container inside the program. It runs again only when content/ or the
# tool change, and leaves unchanged outputs untouched.

pkg_check_modules(QBTOOL_vorbisenc REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(QBTOOL_cairo REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(QBTOOL_ebur128 REQUIRED IMPORTED_TARGET libebur128)

# The manifest reader, which the tests call as well.
add_library(qb_content_manifest STATIC ${PROJECT_SOURCE_DIR}/tools/contentc/Manifest.cpp
  ${PROJECT_SOURCE_DIR}/tools/contentc/ContentJson.cpp ${PROJECT_SOURCE_DIR}/tools/contentc/GameNames.cpp
  ${PROJECT_SOURCE_DIR}/tools/contentc/GameKinds.cpp
  ${PROJECT_SOURCE_DIR}/tools/contentc/TextTable.cpp ${PROJECT_SOURCE_DIR}/tools/contentc/UrlTable.cpp)
target_include_directories(qb_content_manifest PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(qb_content_manifest PUBLIC dep::jsonc)

# The art generators, one source file per family; the content build hashes
# those files to know which families to draw again.
set(art ${PROJECT_SOURCE_DIR}/content/art)
add_library(qb_content_art STATIC ${art}/ArtKit.cpp ${art}/Generators.cpp ${art}/Planets.cpp
  ${art}/Glows.cpp ${art}/Lander.cpp ${art}/Stars.cpp ${art}/Nebulae.cpp ${art}/Moons.cpp ${art}/Features.cpp
  ${art}/Landforms.cpp ${art}/Text.cpp
  ${art}/Hud.cpp ${art}/Controls.cpp ${art}/Icons.cpp ${art}/Hazards.cpp ${art}/Aliens.cpp)
target_include_directories(qb_content_art PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(qb_content_art PUBLIC PkgConfig::QBTOOL_cairo)
target_compile_definitions(qb_content_art PUBLIC QB_CONTENT_ART_DIR="${art}")

# The sound generators, kept the same way.
set(audio ${PROJECT_SOURCE_DIR}/content/audio)
add_library(qb_content_audio STATIC ${audio}/Synth.cpp ${audio}/Effects.cpp ${audio}/Music.cpp)
target_link_libraries(qb_content_audio PUBLIC qb_content_art)
target_compile_definitions(qb_content_audio PUBLIC QB_CONTENT_AUDIO_DIR="${audio}")

# Drawing and caching the generated art, setting the sounds' levels and
# packing the texture pages, which the tests call as well. The levelling source and its header are part
# of every generated sound's cache key.
set(loudness_source ${PROJECT_SOURCE_DIR}/tools/contentc/Loudness.cpp)
add_library(qb_content_generate STATIC ${PROJECT_SOURCE_DIR}/tools/contentc/Art.cpp
  ${PROJECT_SOURCE_DIR}/tools/contentc/GeneratedArt.cpp ${PROJECT_SOURCE_DIR}/tools/contentc/CacheKey.cpp
  ${PROJECT_SOURCE_DIR}/tools/contentc/Pages.cpp ${loudness_source})
target_link_libraries(qb_content_generate PUBLIC qb_content_manifest qb_content_art qb_content_audio dep::zlib
  dep::png PkgConfig::QBTOOL_ebur128 Threads::Threads)
target_compile_definitions(qb_content_generate PUBLIC QB_CONTENT_LOUDNESS_SOURCE="${loudness_source}")

# A checked build (scripts/test) takes the content build of the plain build
# beside it instead of running its own: the same tool and the same inputs
# give the same bytes, and the art is not drawn again under the checkers.
set(QB_CONTENT_FROM "" CACHE PATH "A build folder whose content build this build uses")
if(QB_CONTENT_FROM)
  add_executable(qb_contentc IMPORTED GLOBAL)
  set_target_properties(qb_contentc PROPERTIES IMPORTED_LOCATION ${QB_CONTENT_FROM}/src/qb_contentc)
else()
  # The container writer's sources are compiled in rather than linked as the
  # runtime's pack library: that library brings the runtime's Vorbis decoder,
  # whose symbols clash with the encoder's.
  set(tool ${PROJECT_SOURCE_DIR}/tools)
  add_executable(qb_contentc
    ${tool}/contentc/ContentMain.cpp
    ${tool}/contentc/Fonts.cpp ${tool}/contentc/Sounds.cpp ${tool}/contentc/GameBuild.cpp
    ${tool}/contentc/CodeTableSource.cpp ${tool}/contentc/Sheets.cpp
    ${tool}/pack/ContainerWriter.cpp ${tool}/pack/GameData.cpp ${tool}/pack/FontWriter.cpp
    ${tool}/pack/Backgrounds.cpp ${tool}/pack/SoundImages.cpp)
  target_link_libraries(qb_contentc PRIVATE qb_content_generate dep::freetype dep::png
    PkgConfig::QBTOOL_vorbisenc Threads::Threads)
  if(QB_SANITIZE)
    # The leak checker's list of the system libraries' own lasting blocks.
    target_sources(qb_contentc PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)
  endif()
endif()

# Runs qb_contentc on a manifest folder; OUT_VAR receives the four outputs
# (container, code table source, embedding source, resource index header),
# those of the build named by QB_CONTENT_FROM when one is.
function(qb_content_build manifest container folder table comment out_var)
  set(outputs ${container} ${folder}/CodeTable.cpp ${folder}/Container.c ${folder}/include/game/ResourceIndex.h)
  if(QB_CONTENT_FROM)
    string(REPLACE "${CMAKE_BINARY_DIR}" "${QB_CONTENT_FROM}" outputs "${outputs}")
    set(${out_var} ${outputs} PARENT_SCOPE)
    return()
  endif()
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${manifest}/*)
  add_custom_command(OUTPUT ${outputs}
    COMMAND qb_contentc ${manifest} ${outputs} ${table}
    DEPENDS qb_contentc ${inputs}
    COMMENT ${comment}
    VERBATIM)
  set(${out_var} ${outputs} PARENT_SCOPE)
endfunction()

# The game's container, stored in the executable. Its file stays in the
# content build's own folder: a "data.win" beside the program would be run
# instead of the stored copy (read from disk at every start, and -debug
# ignored).
qb_content_build(${PROJECT_SOURCE_DIR}/content/manifest ${CMAKE_BINARY_DIR}/generated/game/data.win
  ${CMAKE_BINARY_DIR}/generated/game g_GameCodeTable "Building the game content" game_outputs)
list(GET game_outputs 0 game_container)
list(GET game_outputs 1 table_source)
list(GET game_outputs 2 embed_source)
list(GET game_outputs 3 index_header)
set(QB_GAME_CONTAINER ${game_container} CACHE INTERNAL "The game's container file")
target_sources(qb_game PRIVATE ${table_source} ${embed_source} ${index_header})
get_filename_component(index_folder ${index_header} DIRECTORY)
get_filename_component(index_folder ${index_folder} DIRECTORY)
target_include_directories(qb_game PUBLIC ${CMAKE_BINARY_DIR}/generated/game/include ${index_folder})
# Symbols placed by top-level assembly are invisible to the link-time
# optimiser's symbol table; this one file is compiled as plain code.
set_source_files_properties(${embed_source} TARGET_DIRECTORY qb_game
  PROPERTIES OBJECT_DEPENDS ${QB_GAME_CONTAINER} COMPILE_OPTIONS -fno-lto)

# The pilot's lines of content/text, checked and written as the header the
# dialog scripts read.
set(dialog_text_header ${CMAKE_BINARY_DIR}/generated/game/include/game/DialogText.h)
file(GLOB text_inputs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/text/*.txt)
add_custom_command(OUTPUT ${dialog_text_header}
  COMMAND qb_contentc --text ${PROJECT_SOURCE_DIR}/content/text ${dialog_text_header}
  DEPENDS qb_contentc ${text_inputs}
  COMMENT "Checking the game's lines"
  VERBATIM)
target_sources(qb_game PRIVATE ${dialog_text_header})

# The names the game's units bind (content/manifest/names.json), checked
# against the runtime's registration and written as the header the units
# read and the one source that defines their records.
set(game_names_header ${CMAKE_BINARY_DIR}/generated/game/include/game/GameNames.h)
set(game_names_source ${CMAKE_BINARY_DIR}/generated/game/GameNames.cpp)
add_custom_command(OUTPUT ${game_names_header} ${game_names_source}
  COMMAND qb_contentc --names ${PROJECT_SOURCE_DIR}/content/manifest/names.json ${QB_BUILTINS_INDEX}
    ${QB_BUILTIN_VARIABLES_INDEX} ${game_names_header} ${game_names_source}
  DEPENDS qb_contentc ${PROJECT_SOURCE_DIR}/content/manifest/names.json ${QB_BUILTINS_INDEX}
    ${QB_BUILTIN_VARIABLES_INDEX}
  COMMENT "Checking the names the game binds"
  VERBATIM)
target_sources(qb_game PRIVATE ${game_names_header} ${game_names_source})

# The planet and land kinds (content/manifest/planet-kinds.json and
# land-kinds.json), checked against the manifest and written as the header of
# their rows, with the table from each kind's object to its row.
set(game_kinds_header ${CMAKE_BINARY_DIR}/generated/game/include/game/GameKinds.h)
file(GLOB kinds_inputs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/manifest/*.json)
add_custom_command(OUTPUT ${game_kinds_header}
  COMMAND qb_contentc --kinds ${PROJECT_SOURCE_DIR}/content/manifest ${game_kinds_header}
  DEPENDS qb_contentc ${kinds_inputs}
  COMMENT "Checking the game's planet and land kinds"
  VERBATIM)
target_sources(qb_game PRIVATE ${game_kinds_header})

# The web pages the game opens, checked and written as a header.
set(web_pages_header ${CMAKE_BINARY_DIR}/generated/game/include/game/WebPages.h)
add_custom_command(OUTPUT ${web_pages_header}
  COMMAND qb_contentc --urls ${PROJECT_SOURCE_DIR}/content/text/urls ${web_pages_header}
  DEPENDS qb_contentc ${PROJECT_SOURCE_DIR}/content/text/urls
  COMMENT "Checking the game's web pages"
  VERBATIM)
target_sources(qb_game PRIVATE ${web_pages_header})

# The contact sheets of the generated art (not part of the build itself):
# cmake --build build --target content_sheets writes build/content/sheets/.
add_custom_target(content_sheets
  COMMAND qb_contentc --sheets ${PROJECT_SOURCE_DIR}/content/manifest ${CMAKE_BINARY_DIR}/content/sheets
    ${CMAKE_BINARY_DIR}/content/cache
  DEPENDS qb_contentc
  COMMENT "Writing the contact sheets of the game's art"
  VERBATIM)
