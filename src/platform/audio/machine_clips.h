#pragma once
// The machines' clips, mono in -1..1. Loops are 1 s and seamless; their pitch is set by the
// player of the clip (an engine's clip is its idle, played faster as it revs).
//   engine_diesel  deep six-cylinder diesel at idle: 28 Hz firing, knock and exhaust noise
//   engine_light   light engine at idle: 50 Hz firing with an electric whine
//   engine_truck   truck diesel at idle: 36 Hz firing with a turbo whistle
//   hydraulic      the hydraulic pump's whine (740 Hz) over the hiss of the oil flow
//   winch          geared winch motor with its ratchet
//   beeper         reverse beeper: 1250 Hz, 0.4 s on in every second
//   drum           a concrete mixer's turning drum
//   sand           sand pouring from a chute
//   clank          a hook or magnet taking a load (0.5 s)
//   thud           a load landing (0.45 s)
#include <string>
#include <vector>

namespace gw {

// Empty when `name` is not one of the machines' clips.
std::vector<float> makeMachineClip(const std::string& name, int sampleRate);
std::vector<std::string> machineClipNames();

} // namespace gw
