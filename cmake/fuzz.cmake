# libFuzzer targets, one per kind of outside input (tests/fuzz/README.md).
if(GROUNDWORK_FUZZ)
  foreach(name scene settings scenario flags)
    add_executable(fuzz_${name} tests/fuzz/fuzz_${name}.cpp)
    target_link_libraries(fuzz_${name} PRIVATE gw_app)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
  target_compile_definitions(fuzz_scene PRIVATE GW_SHIPPED_TEMPLATES="${CMAKE_SOURCE_DIR}/content/templates")
endif()
