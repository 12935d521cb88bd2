# The engine core also builds clean of shadowed names and lossy implicit conversions.
file(GLOB GW_CORE_STRICT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/core/*.cpp)
set_source_files_properties(${GW_CORE_STRICT_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wshadow;-Wconversion")
