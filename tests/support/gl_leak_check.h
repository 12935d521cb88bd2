#pragma once
// Under the sanitizer preset: the GL driver (unloaded by the time the leak check runs, so its
// frames cannot be suppressed by name) keeps allocations to the end of the process. A test
// process that opens a GL context says so here and skips the leak check; every other test
// process keeps it.
namespace gw::test {

void openingGl();

} // namespace gw::test
