#pragma once
// A fade through black around authored actions: `before` at the start, the screen fades to black,
// `Middle` runs while it is black, it fades back, and `after` runs once the image is hidden.
// Uses the gameplay scene's full-screen black image (GameManager::blkScreen).
#include "flow/game_manager.h"
#include "platform/core/action_list.h"
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class BlackScreenHandler : public NodeScript {
public:
    ActionList before;                 // invoked when the fade starts, before the image is shown
    ActionList Middle;                 // invoked when the screen is fully black
    ActionList after;                  // invoked when the fade back has ended and the image is hidden
    Ref<GameManager> gm;               // owner of the black image, found on the first frame
    float delaytime = 1;               // seconds the screen stays black after Middle
    float speed = 1;                   // seconds of each of the two fades
    float beforeDelay = 1;             // seconds between the start and the fade to black
    bool allowstart = true;            // run the fade by itself on the first frame

    void start() override;

    // Runs the fade sequence once; each call is an independent chain of two tweens.
    void blackscrren();

private:
    void fadeBack();
};

void registerBlackScreenHandler(Registry& registry);

} // namespace gw
