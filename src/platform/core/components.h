#pragma once
// Engine components whose state the game reads and writes; the window layer draws and plays
// them, headless runs keep the same state.
#include <map>
#include <string>
#include <vector>

#include "platform/core/action_list.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace gw {

// Drawn geometry. Its main texture offset belongs to this renderer's own copy of the material.
class MeshRenderer final : public Component {
public:
    std::string mesh = "box";          // box, cylinder, sphere, plane, cone, wedge
    MaterialRef material;              // a material of the scene ("" = the inline colour/texture)
    glm::vec4 color{1.f};
    std::string texture = "none";      // none, checker, tracks, water, sand, snow
    Vec2 textureOffset{0.f};           // main texture ("_MainTex") offset
};

class AudioSource final : public Component {
public:
    std::string clip;                  // procedural clip name: click, motor, crane, horn, music, ...
    float volume = 1;
    float pitch = 1;                   // playback rate: 2 plays an octave higher and twice as fast
    bool spatial = false;              // heard from its node's place: fades with distance, panned
    bool loop = false;
    bool playOnAwake = false;
    bool isPlaying = false;
    void play() { isPlaying = true; }
    void stop() { isPlaying = false; }
    void onEnable() override { if (playOnAwake) isPlaying = true; }
    void onDisable() override { isPlaying = false; }
};

class AudioListener final : public Component {
public:
    void SetEnabled(bool on) { setEnabled(on); }
};

// A particle effect. With collision its particles report hits on volumes.
class Particles final : public Component {
public:
    std::string preset = "dust";       // dust, sand, water, smoke, rain, snow, confetti, sparks
    bool emitting = true;              // emission switch
    bool playing = true;               // plays while its node is active
    bool collision = false;
    void Play() { playing = true; emitting = true; }
    void Stop() { playing = false; }
    bool isPlaying() const;
    void onEnable() override;
    void onDisable() override;
};

class Camera final : public Component {
public:
    float fov = 60;                    // vertical field of view, degrees
};

void registerEngineComponents(Registry& registry);

} // namespace gw
