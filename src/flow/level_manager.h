#pragma once
// Level activation: shows the environment of the GameMode when the gameplay scene is created and
// activates the one level sub-tree the progress store names on the first frame.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class LevelManager : public NodeScript {
public:
    NodeRef env;                       // environment shown in GameMode 2
    NodeRef SnowEnv;                   // snow environment shown in GameMode 1
    std::vector<NodeRef> Levels;       // level sub-trees of GameMode 1; index i is level i + 1
    std::vector<NodeRef> LevelsTwo;    // level sub-trees of GameMode 2
    int curLevel = 0;                  // the level number built in this scene
    bool testLevel = false;            // build testLevelNum instead of the stored level
    int testLevelNum = 1;

    void awake() override;
    void start() override;
};

// The entry for a level number in a level list, or nullptr with one warning line.
Node* levelEntry(Engine& engine, const std::vector<NodeRef>& list, int level, const char* listName);

} // namespace gw
