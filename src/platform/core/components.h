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
class MeshRenderer : public Component {
public:
    std::string mesh = "box";          // box, cylinder, sphere, plane, cone, wedge
    MaterialRef material;              // a material of the scene ("" = the inline colour/texture)
    glm::vec4 color{1.f};
    std::string texture = "none";      // none, checker, tracks, water, sand, snow
    Vec2 textureOffset{0.f};           // main texture ("_MainTex") offset
};

class AudioSource : public Component {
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

class AudioListener : public Component {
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

class Camera : public Component {
public:
    float fov = 60;                    // vertical field of view, degrees
};

// An authored tween on its node, started when the node becomes active.
class TweenAnimation : public Component {
public:
    std::string property = "position";
    std::vector<float> to;             // 1 or 3 numbers, by property (authored as a number or a list)
    float duration = 1;
    float delay = 0;
    std::string ease = "OutQuad";
    std::string loop = "none";         // none, restart, yoyo
    bool autoplay = true;
    std::string validate() const override;
    void onEnable() override;
    void Play();
};

// Plays authored animations by name; each step is a tween of its target started together.
class ClipPlayer : public Component {
public:
    Json clips = Json::object();       // {NAME: [STEP, ...]}
    std::string autoplay;
    std::string current;               // the name last played
    void onEnable() override;
    void Play(const std::string& name);
};

void registerEngineComponents(Registry& registry);

// Starts a tween of property P ("position", "localX", "alpha", ...) on node n; false if unknown.
bool startPropertyTween(Engine& engine, Node& n, const std::string& property, const Json& to, float duration,
                        float delay, const std::string& ease, int loops, bool yoyo);

} // namespace gw
