#pragma once
// Tweens written in content: a TweenAnimation animates one property of its node, a ClipPlayer
// plays named lists of such tweens. Properties reach node transforms and UI images.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace gw {

class Engine;
class Node;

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

// Starts a tween of property P ("position", "localX", "alpha", ...) on node n; false if unknown.
bool startPropertyTween(Engine& engine, Node& n, const std::string& property, const Json& to, float duration,
                        float delay, const std::string& ease, int loops, bool yoyo);

// TweenAnimation and ClipPlayer.
void registerAuthoredTweens(Registry& registry);

} // namespace gw
