# The game as a page: build/web/emberblade.html with its .js, .wasm and .data (the preloaded content
# and fonts), from app/mainWeb.cpp and the page shell app/web/shell.html. Included by the top-level
# CMakeLists.txt in a build configured with emcmake.
set(EMBERBLADE_WEB_PAGE_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")

add_executable(emberblade app/mainWeb.cpp)
target_link_libraries(emberblade PRIVATE emberblade_app emberblade_warnings)
set_target_properties(emberblade PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${EMBERBLADE_WEB_PAGE_DIR}")

# What the game reads at run time: its data files (no sources, no video clips: the page shows their stills)
# and the fonts the text renderer opens by path, at the paths it opens them by.
set(web_preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--exclude-file *.cpp" "SHELL:--exclude-file *.h" "SHELL:--exclude-file *.mp4" "SHELL:--exclude-file *.md")
foreach(font
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf
    /usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf
    /usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf)
  if(EXISTS ${font})
    list(APPEND web_preload "SHELL:--preload-file ${font}@${font}")
  endif()
endforeach()
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*.json)

target_link_options(emberblade PRIVATE
  ${EMBERBLADE_WEB_LINK_OPTIONS}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -lidbfs.js -sFETCH=1
  # The page's awaits (IndexedDB, the bot's frames) suspend the C++ stack.
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072
  -sEXPORTED_RUNTIME_METHODS=[FS]
  --js-library ${PROJECT_SOURCE_DIR}/app/web/sdl_helpers.js
  --shell-file ${PROJECT_SOURCE_DIR}/app/web/shell.html
  ${web_preload})
set_property(TARGET emberblade APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/app/web/shell.html
  ${PROJECT_SOURCE_DIR}/app/web/sdl_helpers.js ${web_content})
