#pragma once
// The level carousel's trigger areas. The node's name says which one it is: a level button
// (tag "btn") entering "centerTrigger" becomes full size and clickable with its side look hidden;
// entering "leftTrigger" or "rightTrigger" it shrinks to 0.8 x 0.9, shows its side look (child 1)
// and stops being clickable. Leaving an area changes nothing.
#include "platform/core/component.h"

namespace gw {

class Registry;

class levelSelectionTriggers : public NodeScript {
public:
    void onTriggerEnter(Node& other) override;

private:
    void moveToCentre(Node& button);
    void moveToSide(Node& button);
};

void registerLevelSelectionTriggers(Registry& registry);

} // namespace gw
