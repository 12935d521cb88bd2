#pragma once
// Sound clips made in code, no asset files: mono float samples in -1..1 at a given rate.
//   "click"  a short button tick (0.05 s)
//   "motor"  a diesel engine hum (1 s, loops seamlessly)
//   "crane"  an electric crane motor whine (1 s, loops seamlessly)
//   "horn"   a two-tone truck horn (0.9 s)
//   "music"  a calm pad-and-bell loop (16 s, loops seamlessly)
//   "tap"       a soft tick of a tapped control (0.04 s)
//   "unlock"    two rising bells (0.6 s)
//   "complete"  a rising four-note fanfare (1.4 s)
//   "gameover"  three falling notes over a low tone (1.3 s)
// and the machines' clips of machine_clips.h. Any other name gives an empty clip.
#include <string>
#include <vector>

namespace gw {

std::vector<float> makeClip(const std::string& name, int sampleRate);
bool isKnownClip(const std::string& name);
std::vector<std::string> clipNames();          // every known clip

} // namespace gw
