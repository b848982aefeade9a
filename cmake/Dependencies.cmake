# The Debian libraries the runner calls. Each becomes an imported target
# named dep::<name>; scripts/deps installs them all.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(QB_PKG_CONFIG_DEPS
  zlib=zlib
  png=libpng
  jpeg=libjpeg
  freetype=freetype2
  openal=openal
  alut=freealut
  ogg=ogg
  vorbisidec=vorbisidec
  jsonc=json-c
  zip=libzip
  curl=libcurl
  sdl2=sdl2
  egl=egl
  gl=opengl
  gles=glesv2
  spirvcross=spirv-cross-c-shared
)

set(QB_DEP_TARGETS)
foreach(entry IN LISTS QB_PKG_CONFIG_DEPS)
  string(REPLACE "=" ";" pair ${entry})
  list(GET pair 0 name)
  list(GET pair 1 module)
  pkg_check_modules(QBDEP_${name} REQUIRED IMPORTED_TARGET ${module})
  add_library(dep::${name} ALIAS PkgConfig::QBDEP_${name})
  list(APPEND QB_DEP_TARGETS dep::${name})
endforeach()

# giflib and Box2D ship no pkg-config file on Debian 12.
find_path(GIF_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(GIF_LIBRARY gif REQUIRED)
add_library(dep::gif UNKNOWN IMPORTED)
set_target_properties(dep::gif PROPERTIES IMPORTED_LOCATION ${GIF_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${GIF_INCLUDE_DIR})
list(APPEND QB_DEP_TARGETS dep::gif)

find_path(BOX2D_INCLUDE_DIR box2d/box2d.h REQUIRED)
find_library(BOX2D_LIBRARY box2d REQUIRED)
add_library(dep::box2d UNKNOWN IMPORTED)
set_target_properties(dep::box2d PROPERTIES IMPORTED_LOCATION ${BOX2D_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${BOX2D_INCLUDE_DIR})
list(APPEND QB_DEP_TARGETS dep::box2d)

# libsquish's pkg-config file on Debian 12 names an empty prefix.
find_path(SQUISH_INCLUDE_DIR squish.h REQUIRED)
find_library(SQUISH_LIBRARY squish REQUIRED)
add_library(dep::squish UNKNOWN IMPORTED)
set_target_properties(dep::squish PROPERTIES IMPORTED_LOCATION ${SQUISH_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${SQUISH_INCLUDE_DIR})
list(APPEND QB_DEP_TARGETS dep::squish)

# The HLSL front end: its CMake package (whose targets name glslang-tools'
# validator); the public header hides the HLSL settings unless ENABLE_HLSL
# is defined.
find_package(glslang CONFIG REQUIRED)
add_library(dep::glslang INTERFACE IMPORTED)
target_link_libraries(dep::glslang INTERFACE glslang::glslang glslang::SPIRV glslang::HLSL
  glslang::glslang-default-resource-limits)
target_compile_definitions(dep::glslang INTERFACE ENABLE_HLSL)
list(APPEND QB_DEP_TARGETS dep::glslang)

list(APPEND QB_DEP_TARGETS Threads::Threads ${CMAKE_DL_LIBS})
