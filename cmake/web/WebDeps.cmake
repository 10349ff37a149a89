# The web build's libraries: static wasm builds of the Debian sources that scripts/web-deps puts in a
# cache folder. Included by the top-level CMakeLists.txt under EMSCRIPTEN, before its find_package
# calls, which then find the cache's copies (and never the host's) without any change of their own.
#
#   EMBERBLADE_WEB_DEPS   the cache folder (default $ENV{EMBERBLADE_WEB_CACHE}, else build/web-deps)
# Sets:
#   EMBERBLADE_WEB_DEPS_PREFIX    the cache's install prefix (include/, lib/)
#   EMBERBLADE_STB_INCLUDE_DIR    the stb headers
#   EMBERBLADE_WEB_LINK_OPTIONS   link options every web executable needs (no Emscripten port, ...)
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/web/WebDeps.cmake is for a build configured with emcmake")
endif()

if(DEFINED ENV{EMBERBLADE_WEB_CACHE} AND NOT "$ENV{EMBERBLADE_WEB_CACHE}" STREQUAL "")
  set(_web_deps_default "$ENV{EMBERBLADE_WEB_CACHE}")
else()
  set(_web_deps_default "${CMAKE_CURRENT_LIST_DIR}/../../build/web-deps")
endif()
set(EMBERBLADE_WEB_DEPS "${_web_deps_default}" CACHE PATH "The web libraries' cache folder (scripts/web-deps)")
get_filename_component(EMBERBLADE_WEB_DEPS "${EMBERBLADE_WEB_DEPS}" ABSOLUTE)
unset(_web_deps_default)

# A stamp per library says it was built; a half-built cache is named, not half used.
set(_web_deps_libs zlib sqlite3 fmt box2d bullet sdl2 freetype sdl2_ttf glm nlohmann_json stb)
set(_web_deps_missing)
foreach(_lib IN LISTS _web_deps_libs)
  if(NOT EXISTS "${EMBERBLADE_WEB_DEPS}/stamps/${_lib}")
    list(APPEND _web_deps_missing ${_lib})
  endif()
endforeach()
if(_web_deps_missing)
  list(JOIN _web_deps_missing ", " _web_deps_missing)
  message(FATAL_ERROR "The web libraries cache ${EMBERBLADE_WEB_DEPS} lacks: ${_web_deps_missing}. "
    "Build it with: scripts/web-deps --cache ${EMBERBLADE_WEB_DEPS}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${_web_deps_libs} TRANSFORM PREPEND "${EMBERBLADE_WEB_DEPS}/stamps/")
unset(_web_deps_libs)
unset(_web_deps_missing)

set(EMBERBLADE_WEB_DEPS_PREFIX "${EMBERBLADE_WEB_DEPS}/prefix")
set(EMBERBLADE_STB_INCLUDE_DIR "${EMBERBLADE_WEB_DEPS_PREFIX}/include/stb")

# Emscripten's toolchain searches only below its find roots; the cache becomes one of them, and
# pkg-config reads only the cache's .pc files, so a host library cannot slip into a wasm link.
list(APPEND CMAKE_FIND_ROOT_PATH "${EMBERBLADE_WEB_DEPS_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${EMBERBLADE_WEB_DEPS_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${EMBERBLADE_WEB_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# Our FindBullet: the three libraries the engine uses, not the soft-body one.
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")

# Emscripten's optimizer runs in node and requires acorn, which Debian keeps in /usr/share/nodejs:
# every link gets it, so a plain `ninja` works without NODE_PATH in the caller's environment.
set(_web_node_path "/usr/share/nodejs")
if(NOT "$ENV{NODE_PATH}" STREQUAL "")
  string(APPEND _web_node_path ":$ENV{NODE_PATH}")
endif()
foreach(_lang C CXX)
  set(CMAKE_${_lang}_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=${_web_node_path}")
endforeach()
unset(_web_node_path)

# Every library comes from the cache: no Emscripten port (they download) and no JS stand-in for
# SDL. An .html output needs MINIFY_HTML off: Emscripten 3.1.6 hands htmlmin a list where a string
# belongs and stops with a TypeError.
set(EMBERBLADE_WEB_LINK_OPTIONS
  -sUSE_SDL=0 -sUSE_SDL_TTF=0 -sUSE_FREETYPE=0 -sUSE_ZLIB=0 -sUSE_BULLET=0 -sUSE_HARFBUZZ=0
  -sMINIFY_HTML=0)
