#pragma once
// Sound clips made in code, no asset files: mono float samples in -1..1 at a given rate.
//   "click"  a short button tick (0.05 s)
//   "motor"  a diesel engine hum (1 s, loops seamlessly)
//   "crane"  an electric crane motor whine (1 s, loops seamlessly)
//   "horn"   a two-tone truck horn (0.9 s)
//   "music"  a calm pad-and-bell loop (16 s, loops seamlessly)
// Any other name gives an empty clip.
#include <string>
#include <vector>

namespace gw {

std::vector<float> makeClip(const std::string& name, int sampleRate);
bool isKnownClip(const std::string& name);

} // namespace gw
