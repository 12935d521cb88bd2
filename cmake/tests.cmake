if(NOT EMSCRIPTEN)
  find_package(GTest CONFIG REQUIRED)
endif()
include(GoogleTest)

file(GLOB_RECURSE GW_TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp)
list(FILTER GW_TEST_SOURCES EXCLUDE REGEX "/tests/fuzz/")   # libFuzzer targets: cmake/fuzz.cmake
# The window's replay test opens GL: an executable of its own (see below).
list(FILTER GW_TEST_SOURCES EXCLUDE REGEX "tests/app/window_replay_test\\.cpp$")
if(EMSCRIPTEN)
  # Under node there is no GL: the offscreen rendering tests stay with the desktop build.
  list(FILTER GW_TEST_SOURCES EXCLUDE REGEX "tests/platform/render/offscreen_render_test\\.cpp$")
  list(FILTER GW_TEST_SOURCES EXCLUDE REGEX "tests/platform/render/scene_render_test\\.cpp$")
  list(FILTER GW_TEST_SOURCES EXCLUDE REGEX "tests/platform/render/gl_program_test\\.cpp$")
  list(FILTER GW_TEST_SOURCES EXCLUDE REGEX "tests/platform/render/ui_renderer_test\\.cpp$")
endif()
add_executable(gw_tests ${GW_TEST_SOURCES})
target_link_libraries(gw_tests PRIVATE gw_app GTest::gtest GTest::gtest_main GTest::gmock)
target_compile_definitions(gw_tests PRIVATE GW_TEST_DIR="${CMAKE_SOURCE_DIR}/tests")
target_include_directories(gw_tests PRIVATE tests)
gtest_discover_tests(gw_tests DISCOVERY_MODE PRE_TEST)

# The shipped content must load without an error.
add_test(NAME content_check COMMAND groundwork check ${CMAKE_SOURCE_DIR}/content)
# Its UI fits every phone shape: on screen, clear of the ad banner, apart and a fingertip wide.
add_test(NAME layout_check COMMAND groundwork check --layout ${CMAKE_SOURCE_DIR}/content)

# Every scenario script under tests/scenarios is a test of its own.
file(GLOB_RECURSE GW_SCENARIOS CONFIGURE_DEPENDS tests/scenarios/*.scn)
foreach(scn ${GW_SCENARIOS})
  file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/tests/scenarios ${scn})
  add_test(NAME scenario/${name} COMMAND groundwork run ${scn})
endforeach()

# The demo player finishes every level of the shipped content headless.
add_test(NAME demo_all_levels COMMAND groundwork demo --headless --content ${CMAKE_SOURCE_DIR}/content)
if(EMSCRIPTEN)
  return()
endif()
# The camera keeps each level's machine and what it works with in the middle of a 16:9 screen,
# and out from under the on-screen controls together with the level's goal (the same code runs
# under node, so the desktop run is enough).
add_test(NAME demo_view COMMAND groundwork demo --headless --view --content ${CMAKE_SOURCE_DIR}/content)
# The windowed game renders offscreen (SDL's EGL driver, Mesa; no X display) and writes a PNG.
add_test(NAME play_screenshot
  COMMAND groundwork play --content ${CMAKE_SOURCE_DIR}/tests/platform/render/fixture --data-dir ${CMAKE_BINARY_DIR}/play-test-data
          --scene Work --frames 3 --screenshot ${CMAKE_BINARY_DIR}/play-test.png)
set_tests_properties(play_screenshot PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ASAN_OPTIONS=detect_leaks=0")

# The demo player's run of every level, recorded at the input layer, replays to the same state
# (desktop only: the script runs the executable itself).
add_test(NAME replay_all_levels
  COMMAND ${CMAKE_COMMAND} -DGROUNDWORK=$<TARGET_FILE:groundwork> -DCONTENT=${CMAKE_SOURCE_DIR}/content
          -DWORK=${CMAKE_BINARY_DIR}/replay-all-levels -P ${CMAKE_SOURCE_DIR}/tests/replay/all_levels.cmake)

# A window session recorded offscreen with touches and frames of varied length replays headless.
add_executable(gw_window_replay_test tests/app/window_replay_test.cpp)
target_link_libraries(gw_window_replay_test PRIVATE gw_app GTest::gtest GTest::gtest_main)
target_include_directories(gw_window_replay_test PRIVATE tests)
gtest_discover_tests(gw_window_replay_test DISCOVERY_MODE PRE_TEST)
