/*
 * Turns LeakSanitizer's leak check off once openingGl() has been called.
 */
#include "support/gl_leak_check.h"

namespace {
bool openedGl = false;
}

extern "C" int __lsan_is_turned_off() { return openedGl ? 1 : 0; }

namespace gw::test {

void openingGl() { openedGl = true; }

} // namespace gw::test
