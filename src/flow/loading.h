#pragma once
// The loading scene's script: shows a rectangle banner and a full-screen ad, waits 2 s of game
// time and loads the gameplay scene. Every way into a level passes through it.
#include "platform/core/component.h"

namespace gw {

class Registry;

class Loading : public NodeScript {
public:
    static constexpr double kPauseSeconds = 2;   // the ad pause before the gameplay scene

    void start() override;

private:
    Routine showAdsThenPlay();
};

void registerLoading(Registry& registry);

} // namespace gw
