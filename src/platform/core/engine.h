#pragma once
// The engine: owns the scene tree (SceneTree), time, routines, delayed calls, tweens, the settings store,
// the log, the random source, input axes, audio state and links, and runs the frame. Physics,
// camera rigs, ads and the like are systems (EngineSystem) that take part in the frame.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/scene_tree.h"
#include "platform/core/scheduler.h"
#include "platform/core/scratch_list.h"
#include "platform/core/settings_store.h"
#include "platform/core/tracked_components.h"
#include "platform/core/tween.h"

namespace gw {

class SceneLoader;
class Input;

struct BootOptions {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;         // the settings store's folder
    std::string startScene;                // "" = the first scene of the list
    std::uint64_t seed = 1;
    // Values the app layer hands to the game's program-start hooks, by key.
    std::map<std::string, int> values;
    std::optional<int> value(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<int>(it->second);
    }
};

class Engine {
public:
    explicit Engine(const Registry& registry);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- program ------------------------------------------------------------------------
    // A program start: resets the game's statics, opens the settings store, builds the start
    // scene. Returns false (errors in the log) when the content cannot be loaded.
    bool boot(const BootOptions& options);
    // Ends the program: orderly = unflushed settings are written.
    void shutdown(bool orderly);
    bool booted() const { return booted_; }
    void frame(double dt);                    // one frame of dt unscaled seconds
    const BootOptions& bootOptions() const { return options_; }

    // ---- time ---------------------------------------------------------------------------
    double time() const { return time_; }                     // scaled game time
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDelta_; }
    float timeScale() const { return timeScale_; }
    // Game time runs at most kMaxTimeScale times as fast as unscaled time; a scale below 0 is
    // 0 and a NaN leaves the scale as it was.
    static constexpr float kMaxTimeScale = 100;
    void setTimeScale(float s) { if (s == s) timeScale_ = std::clamp(s, 0.f, kMaxTimeScale); }
    // One frame runs at most this many physics steps. When game time is further ahead than
    // that (a long frame), the backlog is dropped: physics goes on from the current game time,
    // as if the steps missed had not been due.
    static constexpr int kMaxPhysicsStepsPerFrame = 50;
    std::uint64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // ---- scene --------------------------------------------------------------------------
    SceneTree& tree() { return tree_; }
    const SceneTree& tree() const { return tree_; }
    Scene& scene() { return tree_.scene(); }
    const std::string& sceneName() const { return tree_.scene().name; }
    void loadScene(const std::string& name);  // takes effect at the start of the next frame
    bool hasScene(const std::string& name) const;
    // Shorthands for the tree's finds, copies and destroys (see SceneTree).
    Node* find(const std::string& absolutePath) const { return tree_.find(absolutePath); }
    Node* resolve(Node* base, const std::string& path) const { return tree_.resolve(base, path); }
    Node* findWithTag(const std::string& tag) const { return tree_.findWithTag(tag); }
    std::vector<Node*> findAllWithTag(const std::string& tag) const { return tree_.findAllWithTag(tag); }
    template <class T> T* findScript() const { return tree_.findScript<T>(); }
    template <class T> std::vector<T*> findAll(bool includeInactive = false) const { return tree_.findAll<T>(includeInactive); }
    void forEachNode(const std::function<void(Node&)>& f) const { tree_.forEachNode(f); }
    // The scene's script of a class reached by name: the first started one on an active node in
    // tree order, else the first on an active node; nullptr if none. Its operation by name.
    Component* findScriptNamed(const std::string& typeName) const;
    void callScriptNamed(const std::string& typeName, const std::string& operation, const std::vector<OpArg>& args);
    // Hook order (tree order = depth-first pre-order, a node's components in component order):
    //  - building a scene: the creation hooks of the components on active nodes in tree order,
    //    then their enable hooks;
    //  - activating a subtree or enabling a component: at once, the creation hook (first time
    //    only) and the enable hook of each component that becomes active, in tree order;
    //  - deactivating a subtree or disabling a component: the disable hooks, in tree order;
    //  - destroying a subtree: the disable hooks (when it was active), then the destroy hooks of
    //    every component that had its creation hook, each pass in tree order.
    Node* createNode(const std::string& name, Node* parent = nullptr) { return tree_.createNode(name, parent); }
    Node* instantiate(Node& original, Node* parent = nullptr) { return tree_.instantiate(original, parent); }
    Node* instantiate(Node& original, const Vec3& position, const Quat& rotation, Node* parent = nullptr) {
        return tree_.instantiate(original, position, rotation, parent);
    }
    void destroy(Node* node) { tree_.destroy(node); }
    void destroy(Node& node) { tree_.destroy(&node); }
    const std::string& sky() const { return tree_.scene().sky; }
    void setSky(const std::string& material) { tree_.scene().sky = material; }

    // ---- services -----------------------------------------------------------------------
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    SettingsStore& store() { return *store_; }
    Random& random() { return random_; }
    TweenManager& tweens() { return tweens_; }
    // The engine's system of class T: the one its registry made, else one made now.
    template <class T> T& system() {
        for (auto& [type, s] : systems_)
            if (type == typeid(T)) return static_cast<T&>(*s);
        systems_.emplace_back(typeid(T), makeSystem<T>(*this));
        return static_cast<T&>(*systems_.back().second);
    }
    const Registry& registry() const { return registry_; }
    SceneLoader& loader() { return *loader_; }
    Scheduler& scheduler() { return scheduler_; }               // routines and delayed calls
    const Scheduler& scheduler() const { return scheduler_; }
    const std::filesystem::path& contentDir() const { return options_.contentDir; }

    // Control axes of the on-screen control kit, each in [-1, 1].
    float axis(const std::string& name) const;
    void setAxis(const std::string& name, float value);
    void clearAxes() { axes_.clear(); }

    // Audio state.
    bool audioPaused() const { return audioPaused_; }
    void setAudioPause(bool paused) { audioPaused_ = paused; }

    // Outward links and quitting.
    void openLink(const std::string& url);
    const std::vector<std::string>& links() const { return links_; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Components a system runs itself each frame or step, listed by class while enabled on
    // active nodes.
    template <class T> void track(T& c) { tracked_.add(c); }
    template <class T> void untrack(T& c) { tracked_.remove(c); }
    template <class T> const std::vector<Component*>& tracked() const { return tracked_.of<T>(); }

    // Calls a registered operation of a component by name (actions, delayed calls).
    void callOperation(Component& target, const std::string& operation, const std::vector<OpArg>& args);

    // Windowed builds render and play audio after each frame, and open links for real.
    std::function<void(Engine&)> afterFrame;
    std::function<void(const std::string&)> linkOpener;

private:
    // Hook plumbing: nodes and components report changes, the engine runs the hooks due.
    friend class Node;
    friend class Component;
    friend class SceneLoader;
    friend class SceneTree;
    void onNodeActivated(Node& node);                      // subtree became active in tree
    void onNodeDeactivated(Node& node);                    // subtree became inactive
    void onComponentEnabledChanged(Component& c);
    void onComponentAdded(Component& c);
    std::uint64_t nextSequence() { return ++sequence_; }
    // The tree's shape or activity changed: script lists in tree order are collected anew.
    void treeChanged() { ++treeVersion_; ++runVersion_; }
    // Nodes made during a scene build get their hooks once the whole scene is built.
    bool building() const { return building_; }
    void clearSceneForCheck() { bool b = building_; building_ = true; clearScene(); building_ = b; }

    struct ScriptList;
    void resetProgramState();
    void applySceneLoad();
    void clearScene();
    void runStarts();
    void runPhysics();
    void runUpdates();
    void collectScripts();
    template <class Hook> void forEachRunnableScript(ScriptList& list, Hook hook);
    template <class Hook> std::size_t runUntilChange(NodeScript* const* scripts, std::size_t count, Hook hook);
    bool buildScene(const std::string& name);
    void awakeAndEnable(Node* root, bool twoPasses);
    void disableSubtree(Node& root);
    void awakeComponent(Component& c);

    const Registry& registry_;
    BootOptions options_;
    bool booted_ = false;
    Log log_;
    std::unique_ptr<SettingsStore> store_;
    Random random_;
    TweenManager tweens_;
    // Made before the scene and freed after it: components reach their systems when freed.
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
    std::unique_ptr<SceneLoader> loader_;
    SceneTree tree_{*this};
    std::optional<std::string> pendingScene_;

    double time_ = 0, unscaledTime_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    float fixedDelta_ = 0.02f;
    std::uint64_t physicsSteps_ = 0;
    std::uint64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
    bool building_ = false;

    Scheduler scheduler_{*this};
    struct PendingStart { NodeRef node; NodeScript* script; };
    std::vector<PendingStart> pendingStart_;
    // The scripts of a phase: the active ones with its hook in tree order (as of treeVersion_),
    // and those of them that could run as of runVersion_ `version`, with their place in `all`.
    struct ScriptList {
        std::vector<NodeScript*> all;
        std::vector<NodeScript*> runnable;
        std::vector<std::size_t> places;
        std::uint64_t version = 0;
    };
    ScriptList updateScripts_, stepScripts_;
    // Counts changes of whether a script may run (tree, activity, enabling, first-frame hooks).
    std::uint64_t runVersion_ = 1;
    std::uint64_t sceneGeneration_ = 0;         // counts scene clears
    std::uint64_t treeVersion_ = 1, scriptsVersion_ = 0;
    std::map<std::string, float> axes_;
    bool audioPaused_ = false;
    std::vector<std::string> links_;
    bool quitRequested_ = false;
    std::uint64_t sequence_ = 0;
    TrackedComponents tracked_;
    // Memory kept for the tree walks of activations, deactivations and script collection.
    std::vector<Node*> walkScratch_;
    std::vector<std::pair<Node*, Component*>> hookScratch_;
};

// The engine of a component's node.
inline Engine& Component::engine() const { return node_->engine(); }

} // namespace gw
