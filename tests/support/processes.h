#pragma once
// Tests that start and kill child processes, limit a file's size or change user need a real
// operating system; under node (the browser build's tests) they are skipped.
#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define GW_NEEDS_PROCESSES() GTEST_SKIP() << "needs child processes, resource limits and users, which node does not give"
#else
#define GW_NEEDS_PROCESSES() (void)0
#endif
