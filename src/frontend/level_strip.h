#pragma once
// The scrolling strip of the level carousel: its level buttons sit `spacing` apart along x, and
// the strip moves so that one of them (a stop) lies under the centre trigger area. Arrow buttons
// call Next and Previous; a drag of the strip snaps to the nearest stop when it ends.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace gw {

class Registry;
class Rect;

class LevelStrip : public NodeScript {
public:
    float spacing = 520;               // canvas units between neighbouring buttons
    int stops = 10;                    // number of buttons on the strip
    int index = 0;                     // the stop under the centre, from 0
    float seconds = 0.3f;              // duration of a scroll

    void start() override;
    void onEndDrag() override;

    void Next();
    void Previous();

private:
    void scrollTo(int stop);
    Vec2 home_{0.f};                   // the strip's anchored position with stop 0 centred
};

void registerLevelStrip(Registry& registry);

} // namespace gw
