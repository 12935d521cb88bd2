/*
 * Starts a conversation by showing its panel and typing a line into ownerTxt. Both start() and
 * StartAnim() lead to beginConversation(), which launches Conversation(); after a wait of 2 that
 * launches TypeText() as a routine of its own.
 */
#include "scene/first_level.h"

#include "flow/node_switch.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_tweens.h"

namespace gw {

void firstLevel::start() {
    if (startOnFirstFrame) beginConversation();
}

void firstLevel::StartAnim() { beginConversation(); }

void firstLevel::beginConversation() {
    engine().setTimeScale(1);
    setActive(conversationPenal1, true);
    startRoutine(Conversation());
}

Routine firstLevel::Conversation() {
    co_await wait(2);
    startRoutine(TypeText(write, 1, 0, timeofAnim));
}

// The typewriter: clears the text over 0.1 s, then types msg over printtime seconds.
Routine firstLevel::TypeText(std::string msg, int id, float time, float printtime) {
    co_await wait(time);
    // Only id 1 types anything, which is what Conversation() passes.
    if (id != 1) co_return;
    Text* text = ownerTxt.get();
    if (!text) co_return;
    // Tweens already on the text node are killed first, so an earlier typing cannot keep writing
    // alongside this one.
    engine().tweens().kill(text->node(), false);
    Ref<Text> target = ownerTxt;
    // The callback holds its own copies of msg and printtime, since this routine does not wait for
    // the clearing tween and may have ended by then.
    tweenTyping(*text, "", 0.1f).setEase(Ease::Linear).onComplete([target, msg, printtime] {
        if (Text* t = target.get()) tweenTyping(*t, msg, printtime).setEase(Ease::Linear);
    });
}

void registerFirstLevel(Registry& r) {
    r.add<firstLevel>("firstLevel")
        .field("conversationPenal1", &firstLevel::conversationPenal1)
        .field("ownerTxt", &firstLevel::ownerTxt)
        .field("write", &firstLevel::write)
        .field("start", &firstLevel::startOnFirstFrame)
        .field("timeofAnim", &firstLevel::timeofAnim)
        .op("StartAnim", &firstLevel::StartAnim);
}

} // namespace gw
