/*
 * Steps through uiElements and gesture in parallel, with i as the shared index. Increment hides
 * the current pair and shows the next; on the last step it ends as Skip does, storing the Tutorial
 * flag before loading the next scene.
 */
#include "scene/tutorial.h"

#include "platform/core/engine.h"
#include "scene/node_lists.h"

namespace gw {

void Tutorial::start() { showStep(true); }

void Tutorial::Increment() {
    showStep(false);
    // Only gesture sets the number of steps: with 3 entries i stops at 2. The cast makes an empty
    // list give -1 rather than a huge unsigned value.
    if (i < static_cast<int>(gesture.size()) - 1) {
        ++i;
        showStep(true);
        return;
    }
    engine().log().write("load");
    showStep(true);
    finish();
}

void Tutorial::Skip() { finish(); }

void Tutorial::showStep(bool shown) {
    scene::setActiveAt(engine(), uiElements, i, shown, "Tutorial", "uiElements");
    scene::setActiveAt(engine(), gesture, i, shown, "Tutorial", "gesture");
}

void Tutorial::finish() {
    engine().store().setInt("Tutorial", 1);
    engine().loadScene("LoadingScene");
}

void registerTutorial(Registry& r) {
    r.add<Tutorial>("Tutorial")
        .field("uiElements", &Tutorial::uiElements)
        .field("gesture", &Tutorial::gesture)
        .field("i", &Tutorial::i)
        .op("Increment", &Tutorial::Increment)
        .op("Skip", &Tutorial::Skip);
}

} // namespace gw
