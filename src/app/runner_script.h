#pragma once
// One scenario script on its own engine: the state a script's commands share and the steps they
// are made of. The loop and the shared helpers are in runner.cpp, the actions (setting up, time,
// acting, printing) in runner_actions.cpp, the expectations in runner_expectations.cpp; which
// command runs which member is the command table (runner_commands.h).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/scenario.h"
#include "platform/core/engine.h"
#include "platform/input/pointer_input.h"

namespace gw::runner {

namespace fs = std::filesystem;
using scenario::Arg;
using scenario::Command;
using scenario::Json;

constexpr double kDefaultTolerance = 0.0001;
constexpr double kTimeEpsilon = 1e-6;      // seconds; due times compare with this slack
constexpr double kDefaultFps = 60;
constexpr double kMinFps = 1, kMaxFps = 1000;     // `fps` outside this range is a script error
constexpr int kMaxFramesPerCommand = 10'000'000;  // `wait` / `until` run at most this many frames

// Ends the script: unknown node, bad value for a field, no program running, ...
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The result of checking one expectation: whether it holds, and what was found.
struct Outcome {
    bool held = false;
    std::string got;
};

struct Tally {
    int passed = 0;
    int failed = 0;
};

// ---- found values as a failure line shows them -------------------------------------------------

// A line as the runner prints it: bytes that are not UTF-8 text, and control bytes, as \xNN, so
// that what a script or a scene holds cannot garble the terminal or the report.
std::string printable(const std::string& s);
std::string formatNumber(double v);
std::string quote(const std::string& s);
// A value written the way a script writes it: [1 2 3], "text", true, null.
std::string formatValue(const Json& j);
std::string formatVec(const Vec3& v);
std::string formatBool(bool b);

// Private data folders made for one script, removed when it ends.
class TempFolders {
public:
    TempFolders() = default;
    TempFolders(const TempFolders&) = delete;
    TempFolders& operator=(const TempFolders&) = delete;
    ~TempFolders();
    fs::path make();

private:
    std::vector<fs::path> made_;
};

class ScriptRun {
public:
    ScriptRun(const Registry& registry, const RunnerOptions& options, const fs::path& file, std::ostream& out, Tally& tally);

    // Runs the commands in order; a script error prints its line and ends the script.
    void run(const std::vector<Command>& commands);

    // ---- actions: setting up ------------------------------------------------------------------
    void content(const Command& c);
    void dataFresh(const Command&);
    void store(const Command& c);
    void seed(const Command& c);
    void fps(const Command& c);
    void mode(const Command& c);
    void start(const Command& c);
    void restart(const Command&);
    void kill(const Command&);

    // ---- actions: time --------------------------------------------------------------------------
    void frames(const Command& c);
    void wait(const Command& c);
    void until(const Command& c);

    // ---- actions: acting as the player or the scene ---------------------------------------------
    void click(const Command& c);
    void press(const Command& c);
    void release(const Command& c);
    void axis(const Command& c);
    void tap(const Command& c);
    void drag(const Command& c);
    void dragTo(const Command& c);
    void call(const Command& c);
    void particleHit(const Command& c);
    void move(const Command& c);
    void turn(const Command& c);
    void set(const Command& c);
    void activate(const Command& c);           // `activate` and `deactivate`
    void timescale(const Command& c);
    void printNode(const Command& c);
    void printLog(const Command&);

    // ---- expectations ---------------------------------------------------------------------------
    Outcome expectScene(const Command& c);
    Outcome expectActive(const Command& c);
    Outcome expectExists(const Command& c);
    Outcome expectField(const Command& c);
    Outcome expectText(const Command& c);
    Outcome expectTag(const Command& c);
    Outcome expectParent(const Command& c);
    Outcome expectChildren(const Command& c);
    Outcome expectNamed(const Command& c);
    Outcome expectVector(const Command& c);    // position, local-position, euler, scale
    Outcome expectStore(const Command& c);
    Outcome expectDisk(const Command& c);
    Outcome expectLog(const Command& c);
    Outcome expectLogCount(const Command& c);
    Outcome expectNoLog(const Command& c);
    Outcome expectTimescale(const Command& c);
    Outcome expectMode(const Command& c);
    Outcome expectTime(const Command& c);
    Outcome expectAudioPaused(const Command& c);
    Outcome expectSky(const Command& c);
    Outcome expectAds(const Command& c);
    Outcome expectLinks(const Command& c);
    Outcome expectQuit(const Command& c);
    // `expect anchor`: the first CameraRig's anchor; `expect follow`: the first FreeLookRig's target.
    Outcome expectRigTarget(const Command& c);

private:
    void execute(const Command& c);
    Outcome evaluate(const Command& c);
    // Counts the outcome; a failure prints `FILE:LINE: expected ..., got ...`.
    void record(const Command& c, const Outcome& o);

    void requireProgram() const;
    // The node at an absolute path, or nullptr.
    Node* lookup(const std::string& path) const;
    // The node an action needs: a script error when there is none.
    Node& node(const Arg& path);
    // Type.name split and checked against the registry.
    struct Member {
        std::string type, name;
        const TypeInfo* info = nullptr;
    };
    Member member(const Arg& arg) const;
    // The field named by m; nullptr for the enabled flag of a type that has no such field.
    const FieldInfo* field(const Member& m) const;
    Json readField(const Component& c, const Member& m) const;
    // Values agree: numbers within tol, lists element by element, and strings that are node
    // paths by the nodes they name when both resolve.
    bool sameValue(const Json& actual, const Json& expected, double tol) const;
    // A node reference against PATH|null: by node when PATH resolves, else by path.
    bool sameNode(const Node* actual, const Arg& expected) const;
    static std::string nodeName(const Node* n);
    // Arguments first .. first + 2 as a vector.
    static Vec3 vec(const Command& c, size_t first);
    // The frames that S seconds take at the script's rate; more than kMaxFramesPerCommand is a
    // script error (compared as a double, before any cast).
    int framesFor(double seconds) const;
    void runFrame();
    fs::path dataFolder();
    // A program start (after an orderly or abrupt end of the running one), then one frame.
    void programStart(const std::string& scene, bool orderly);
    void printTree(const Node& n, int depth);

    fs::path file_;
    fs::path folder_;                    // the script's folder: relative content folders start here
    std::ostream& out_;
    Tally& tally_;
    TempFolders temp_;                   // before engine_: removed after the engine is gone
    Engine engine_;
    PointerInput pointer_;
    fs::path contentDir_;                // content folder of the next start
    std::optional<fs::path> dataDir_;    // data folder of the next start; none = a fresh one
    std::uint64_t seed_ = 1;             // random seed of the next start
    double fps_ = kDefaultFps;           // frames per second of unscaled time
    std::optional<int> pendingMode_;     // GameMode for the next start
    size_t logCursor_ = 0;               // `expect log` searches from this line
};

} // namespace gw::runner
