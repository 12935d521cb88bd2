# The browser build's programs.
#   groundwork, gw_tests   for node (run by CTest through node; the host's files directly)
#   groundwork_page        the page in build/web/page: the game on WebGL2, content and font packed
# The node programs hold the renderer too (never run there): WebGL2 names its ES 3.0 calls.
set(GW_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sTOTAL_STACK=5MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
target_link_options(groundwork PRIVATE ${GW_NODE_LINK})
target_link_options(gw_tests PRIVATE ${GW_NODE_LINK})

set(GW_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(GW_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
# SDL2's browser audio and its callbacks need these library functions named at link time; a
# file keeps the dollar signs away from the shells and generators in between.
file(WRITE ${CMAKE_BINARY_DIR}/page-library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")

add_executable(groundwork_page src/app/main.cpp)
target_link_libraries(groundwork_page PRIVATE gw_app)
set_target_properties(groundwork_page PROPERTIES OUTPUT_NAME groundwork RUNTIME_OUTPUT_DIRECTORY ${GW_PAGE_DIR})
file(GLOB_RECURSE GW_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set(GW_PAGE_JS ${CMAKE_SOURCE_DIR}/web/pre.js)
set_property(TARGET groundwork_page APPEND PROPERTY LINK_DEPENDS ${GW_CONTENT_FILES} ${GW_PAGE_JS})
target_link_options(groundwork_page PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 -sMODULARIZE=0
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/page-library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,UTF8ArrayToString,stringToUTF8,lengthBytesUTF8"
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_gw_page_scene,_gw_page_rect,_gw_page_position,_gw_page_read,_gw_page_active,_gw_page_counts,_gw_page_time,_gw_page_hidden"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${GW_FONT}@${GW_FONT}")

# The page's own files beside the program.
file(GLOB GW_PAGE_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*)
add_custom_target(web_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GW_PAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GW_PAGE_ASSETS} ${GW_PAGE_DIR}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web-icons.py ${GW_PAGE_DIR} 192 512
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web-page-manifest.py ${GW_PAGE_DIR}
  DEPENDS groundwork_page ${GW_PAGE_ASSETS} ${CMAKE_SOURCE_DIR}/tools/web-page-manifest.py ${CMAKE_SOURCE_DIR}/tools/web-icons.py
  COMMENT "The page's assets and its offline file list")
