#pragma once
namespace gw::app {
// `groundwork play [...]`: the game.
int play(int argc, char** argv);
} // namespace gw::app
