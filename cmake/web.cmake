# The browser build (emscripten): the same targets as the desktop build, with the libraries the
# desktop finds on the system taken from elsewhere:
#   SDL2, Bullet   built for wasm by tools/web-deps.sh into a cache folder (built on first use)
#   glm, nlohmann_json, fmt, stb   the system's header-only copies (fmt header-only; the stb
#                  implementations compiled here), reached through links in the build folder so
#                  that no other system header shadows emscripten's own
#   GL             emscripten's OpenGL ES 3.0 headers (WebGL2) under libepoxy's header name
#   googletest     compiled from the system's source copy
set(GROUNDWORK_WEB_DEPS "" CACHE PATH "Install prefix of SDL2 and Bullet for wasm (empty: tools/web-deps.sh builds or reuses its cache)")
if(NOT GROUNDWORK_WEB_DEPS)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/web-deps.sh
    OUTPUT_VARIABLE gw_web_deps OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE gw_web_deps_rc)
  if(NOT gw_web_deps_rc EQUAL 0)
    message(FATAL_ERROR "the browser build's libraries could not be built (see the line above)")
  endif()
else()
  set(gw_web_deps ${GROUNDWORK_WEB_DEPS})
endif()
message(STATUS "web libraries: ${gw_web_deps}")

set(GW_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${GW_HOST_INCLUDE})
foreach(dir glm nlohmann fmt stb)
  if(NOT EXISTS ${GW_HOST_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${GW_HOST_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

# Exceptions: the code throws and catches (JSON and field errors).
add_compile_options(-fexceptions)
# The old libc++ keeps the coroutine types in std::experimental (see routine.h); clang warns on every use.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unused-const-variable)
add_link_options(-fexceptions -sUSE_SDL=0)

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${GW_HOST_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${GW_HOST_INCLUDE})
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${GW_HOST_INCLUDE})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${gw_web_deps}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE
  ${gw_web_deps}/lib/libBulletDynamics.a ${gw_web_deps}/lib/libBulletCollision.a ${gw_web_deps}/lib/libLinearMath.a)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${gw_web_deps}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${gw_web_deps}/lib/libSDL2.a)

add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_include_directories(PkgConfig::EPOXY SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/web/include)

add_library(gw_stb STATIC ${CMAKE_SOURCE_DIR}/web/stb_impl.cpp)
target_include_directories(gw_stb SYSTEM PUBLIC ${GW_HOST_INCLUDE}/stb)
target_compile_options(gw_stb PRIVATE -w)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE gw_stb)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
