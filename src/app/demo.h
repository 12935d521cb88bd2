#pragma once
// `groundwork demo`: the demo players play the levels one after another. Each level is a fresh
// program start of the gameplay scene at that mode's stored level; once the interface is up
// (any cut-scene over) the level's "Demo" node is activated and its DemoPlayer plays. The level
// ends when the level-complete panel shows (free play: when its count is full), when the plan
// gives up, or after a time limit.
//
// The levels run as a sequence stepped one engine frame at a time. Headless the frames run as
// fast as they can; the window's play session (the attract mode) steps the same sequence once
// per shown frame; runDemo calls DemoOptions::eachFrame after every frame.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace gw {
class Engine;
class Registry;
} // namespace gw

namespace gw::app {

class DemoRecorder;

// One level of a mode.
struct DemoLevel {
    int mode = 1;                      // GameMode, 1 or 2
    int level = 1;                     // that mode's level number, from 1
};

// How one level went.
struct DemoResult {
    DemoLevel level;
    bool complete = false;             // the level-complete panel showed (free play: count full)
    double gameSeconds = 0;            // scaled game time from the level's start to its end
    std::string why;                   // when not complete: what happened ("the plan gave up at line 3")
    double viewShare = 1;              // with DemoOptions::measureView: share of play frames with the work in view
    double coveredShare = 0;           // ... share of play frames with the work or goal under a control
    int viewFrames = 0;                // ... play frames counted (0: the camera followed no machine)
};

struct DemoOptions {
    std::vector<DemoLevel> levels;                 // played in order
    std::filesystem::path contentDir;              // the content folder
    std::filesystem::path dataDir;                 // the settings store's folder of every level
    double frameSeconds = 1.0 / 60.0;              // unscaled length of one frame
    double interfaceLimit = 60;                    // unscaled seconds for the interface to come up
    double levelLimit = 600;                       // unscaled seconds for a level to end
    bool measureView = false;                      // measure how well the camera shows the work (ViewMeasure)
    double afterPlanLimit = 90;                    // unscaled seconds to complete once the plan is done (the pour takes 57 s)
    // Set: records the level's run as a replay (one level).
    DemoRecorder* recorder = nullptr;
    // Called after every frame (the window renders and pumps events there); false ends the demo.
    std::function<bool(Engine&)> eachFrame;
};

// Every level of both modes: mode 1 levels 1-11 (11 = free play), then mode 2 levels 1-10.
std::vector<DemoLevel> allDemoLevels();

// Plays options.levels on `engine` (one program start each), writing one line per level to `out`
// ("mode 1 level 2: complete in 74.3 s of game time" / "mode 1 level 2: not complete after 12.0 s
// of game time: the plan gave up at line 3: ...").
// Stops early when eachFrame returns false.
std::vector<DemoResult> runDemo(Engine& engine, const DemoOptions& options, std::ostream& out);

// `groundwork demo [--level M:N] [--headless [--audio-out FILE.wav]] [--view] [--size WxH] [--content DIR]
// [--data-dir DIR] [--log] [--record FILE]`; exit 0 only when every requested level completed (and the
// replay of the one level recorded headless was written). With --view, per level a line of the
// share in view ("view 1:4 96.2%") and one of the share covered ("covered 1:4 0.4%", with the
// reason when no frame counted), then "view: lowest 92.0% (1:8)" and "covered: highest 1.2%
// (1:8)"; exit 1 also when a level's share in view is below 90 % or its share covered above 5 %.
int demo(int argc, char** argv, std::ostream& out);

} // namespace gw::app
