# The engine core also builds clean of shadowed names and lossy implicit conversions. Sign
# changes between int and size_t (part of clang's -Wconversion, not GCC's) are left out: the
# indexing they flag is checked where it matters, and the casts would be noise.
file(GLOB GW_CORE_STRICT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/core/*.cpp)
set(GW_CORE_STRICT_OPTIONS -Wshadow -Wconversion)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND GW_CORE_STRICT_OPTIONS -Wno-sign-conversion)
endif()
set_source_files_properties(${GW_CORE_STRICT_SOURCES} PROPERTIES COMPILE_OPTIONS "${GW_CORE_STRICT_OPTIONS}")
