#pragma once
// The first level's conversation: shows its panel and types an authored message into a text
// box, character by character, 2 s after the conversation starts.
#include <string>

#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/ui/ui.h"

namespace gw {

class Registry;

class firstLevel : public NodeScript {
public:
    NodeRef conversationPenal1;        // the conversation panel
    Ref<Text> ownerTxt;                // the text box the message is typed into
    std::string write;                 // the message; rich-text tags are not typed out
    bool startOnFirstFrame = false;    // "start": start the conversation on the first frame
    float timeofAnim = 0;              // seconds taken to type the whole message

    void start() override;

    // Starts the conversation whatever `start` says (bound to an authored event).
    void StartAnim();

private:
    void beginConversation();
    Routine Conversation();
    Routine TypeText(std::string msg, int id, float time, float printtime);
};

void registerFirstLevel(Registry& registry);

} // namespace gw
