find_package(GTest CONFIG REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE GW_TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp)
list(FILTER GW_TEST_SOURCES EXCLUDE REGEX "/tests/fuzz/")   # libFuzzer targets: cmake/fuzz.cmake
add_executable(gw_tests ${GW_TEST_SOURCES})
target_link_libraries(gw_tests PRIVATE gw_app GTest::gtest GTest::gtest_main GTest::gmock)
target_compile_definitions(gw_tests PRIVATE GW_TEST_DIR="${CMAKE_SOURCE_DIR}/tests")
target_include_directories(gw_tests PRIVATE tests)
gtest_discover_tests(gw_tests DISCOVERY_MODE PRE_TEST)

# The shipped content must load without an error.
add_test(NAME content_check COMMAND groundwork check ${CMAKE_SOURCE_DIR}/content)

# Every scenario script under tests/scenarios is a test of its own.
file(GLOB_RECURSE GW_SCENARIOS CONFIGURE_DEPENDS tests/scenarios/*.scn)
foreach(scn ${GW_SCENARIOS})
  file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/tests/scenarios ${scn})
  add_test(NAME scenario/${name} COMMAND groundwork run ${scn})
endforeach()

# The demo player finishes every level of the shipped content headless.
add_test(NAME demo_all_levels COMMAND groundwork demo --headless --content ${CMAKE_SOURCE_DIR}/content)
# The windowed game renders offscreen (SDL's EGL driver, Mesa; no X display) and writes a PNG.
add_test(NAME play_screenshot
  COMMAND groundwork play --content ${CMAKE_SOURCE_DIR}/tests/render/fixture --data-dir ${CMAKE_BINARY_DIR}/play-test-data
          --scene Work --frames 3 --screenshot ${CMAKE_BINARY_DIR}/play-test.png)
set_tests_properties(play_screenshot PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ASAN_OPTIONS=detect_leaks=0")
