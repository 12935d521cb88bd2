# Instrumentation of every target: the sanitizers (GROUNDWORK_SANITIZE) and the coverage that
# libFuzzer steers by (GROUNDWORK_FUZZ, clang only). Included before the first target.
option(GROUNDWORK_FUZZ "Build the libFuzzer targets of tests/fuzz (needs clang)" OFF)

if(GROUNDWORK_SANITIZE)
  # float-cast-overflow (a float converted to an int it does not fit) is not part of
  # "undefined"; every report ends the program, so a test that meets one fails.
  set(GW_SANITIZERS address,undefined,float-cast-overflow)
  add_compile_options(-fsanitize=${GW_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${GW_SANITIZERS} -fno-sanitize-recover=all)
endif()

if(GROUNDWORK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "GROUNDWORK_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
