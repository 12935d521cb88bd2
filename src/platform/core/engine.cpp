#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/scene_loader.h"

namespace gw {

namespace {
constexpr double kTimeTolerance = 1e-6;

bool runnable(const NodeScript* s) {
    return s->startedInternal() && s->enabled() && s->node().activeInTree();
}

} // namespace

void* Component::operator new(std::size_t size) { return NodePool::takeTagged(nullptr, size); }
void* Component::operator new(std::size_t size, NodePool& pool) { return NodePool::takeTagged(&pool, size); }
void Component::operator delete(void* memory) { NodePool::giveTagged(memory); }
void Component::operator delete(void* memory, NodePool&) { NodePool::giveTagged(memory); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (node_) {
        ++node_->engine().runVersion_;
        node_->engine().onComponentEnabledChanged(*this);
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInTree(); }

const std::string& Component::typeName() const {
    static const std::string unknown = "?";
    return type_ ? type_->name : unknown;
}

// Out of line, so that the frame's walk calls each script's own hook without first guessing at
// this empty one.
void NodeScript::update() {}
void NodeScript::fixedUpdate() {}

void NodeScript::startRoutine(Routine routine) { engine().scheduler().startRoutine(*this, std::move(routine)); }
void NodeScript::invoke(const std::string& operation, double delay) { engine().scheduler().invoke(*this, operation, delay); }

Engine::Engine(const Registry& registry)
    : registry_(registry), store_(std::make_unique<SettingsStore>(log_)), tweens_(random_),
      loader_(std::make_unique<SceneLoader>(*this)) {
    for (auto& [type, make] : registry_.systems()) systems_.emplace_back(type, make(*this));
}

Engine::~Engine() {
    if (booted_) shutdown(false);
    clearScene();
}

// ---- program --------------------------------------------------------------------------------

void Engine::resetProgramState() {
    clearScene();
    time_ = unscaledTime_ = 0;
    deltaTime_ = unscaledDeltaTime_ = 0;
    timeScale_ = 1;
    physicsSteps_ = 0;
    frameCount_ = 0;
    pendingScene_.reset();
    axes_.clear();
    audioPaused_ = false;
    links_.clear();
    quitRequested_ = false;
    for (auto& entry : systems_) entry.second->programStart();
    log_.clear();
    random_.reseed(options_.seed);
}

bool Engine::boot(const BootOptions& options) {
    if (booted_) shutdown(true);
    options_ = options;
    resetProgramState();
    store_ = std::make_unique<SettingsStore>(log_);
    store_->open(options_.dataDir);
    for (auto& reset : registry_.programStartResets()) reset(*this);
    booted_ = true;

    std::vector<std::string> errors;
    if (!loader_->openContent(options_.contentDir, errors)) {
        for (auto& e : errors) log_.write("error: " + e);
        return false;
    }
    std::string start = options_.startScene.empty() ? loader_->sceneNames().front() : options_.startScene;
    return buildScene(start);
}

void Engine::shutdown(bool orderly) {
    if (!booted_) return;
    if (orderly) {
        clearScene();
        store_->flush();
    } else {
        // An abrupt end: no hooks run and unflushed settings are lost.
        scheduler_.abandon();
        for (auto& entry : systems_) entry.second->sceneCleared();
        pendingStart_.clear();
        tweens_.clear();
        tree_.scene_ = Scene{};
        treeChanged();
        tree_.dropDestroyed();
        // No disable hooks ran: the lists of tracked components would point into the freed scene.
        tracked_.clear();
        updateScripts_ = {};
        stepScripts_ = {};
        ++sceneGeneration_;
    }
    store_ = std::make_unique<SettingsStore>(log_);
    booted_ = false;
}

bool Engine::hasScene(const std::string& name) const { return loader_->canonicalName(name).has_value(); }

void Engine::loadScene(const std::string& name) { pendingScene_ = name; }

bool Engine::buildScene(const std::string& requested) {
    auto name = loader_->canonicalName(requested);
    if (!name) {
        log_.write("error: no scene named '" + requested + "' in " + options_.contentDir.string() + "/scenes.json");
        return false;
    }
    std::vector<std::string> errors;
    building_ = true;
    bool ok = loader_->build(*name, errors);
    building_ = false;
    for (auto& e : errors) log_.write("error: " + e);
    if (!ok) {
        clearScene();
        tree_.scene_.name = *name;
        return false;
    }
    for (auto& r : tree_.scene_.roots) r->recomputeActiveInTree();
    treeChanged();
    // Creation hooks of everything active, in tree order, then the enable hooks.
    awakeAndEnable(nullptr, true);
    return true;
}

void Engine::clearScene() {
    std::vector<std::shared_ptr<Node>> roots = tree_.scene_.roots;
    for (auto& r : roots) tree_.destroy(r.get());
    scheduler_.clear();
    pendingStart_.clear();
    tweens_.clear();
    for (auto& entry : systems_) entry.second->sceneCleared();
    tree_.dropDestroyed();
    tree_.scene_ = Scene{};
    ++sceneGeneration_;
    treeChanged();
}

void Engine::applySceneLoad() {
    std::string name = *pendingScene_;
    pendingScene_.reset();
    clearScene();
    buildScene(name);
}

// ---- the frame ------------------------------------------------------------------------------

void Engine::frame(double dt) {
    if (!booted_) return;
    if (pendingScene_) applySceneLoad();

    unscaledDeltaTime_ = static_cast<float>(dt);
    deltaTime_ = static_cast<float>(dt * timeScale_);
    unscaledTime_ += dt;
    time_ += dt * timeScale_;
    ++frameCount_;

    runStarts();
    runPhysics();
    runUpdates();
    scheduler_.runRoutines();
    scheduler_.runDelayedCalls();
    tweens_.advance(dt * timeScale_, dt);

    for (auto& entry : systems_) entry.second->lateFrame(unscaledDeltaTime_);
    if (afterFrame) afterFrame(*this);
    tree_.freeDestroyed();
}

void Engine::runStarts() {
    bool any = true;
    while (any) {
        any = false;
        std::stable_sort(pendingStart_.begin(), pendingStart_.end(),
                         [](const PendingStart& a, const PendingStart& b) { return a.script->sequence() < b.script->sequence(); });
        std::vector<PendingStart> batch;
        batch.swap(pendingStart_);
        std::vector<PendingStart> keep;
        for (auto& p : batch) {
            Node* n = p.node.get();
            if (!n) continue;
            if (p.script->startedInternal()) continue;
            if (!n->activeInTree() || !p.script->enabled()) { keep.push_back(p); continue; }
            p.script->setStartedInternal();
            ++runVersion_;
            p.script->start();
            any = true;
        }
        // Scripts woken during these starts were appended to pendingStart_.
        keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());
        pendingStart_.swap(keep);
    }
}

void Engine::collectScripts() {
    if (scriptsVersion_ == treeVersion_) return;
    updateScripts_.all.clear();
    stepScripts_.all.clear();
    updateScripts_.version = stepScripts_.version = 0;
    ScratchList<Node*> stackScratch(walkScratch_);
    auto& stack = *stackScratch;
    for (auto it = tree_.scene_.roots.rbegin(); it != tree_.scene_.roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->activeInTree()) continue;
        if (n->hasScripts())
            for (auto& c : n->components())
                if (c->isScript()) {
                    auto* s = static_cast<NodeScript*>(c.get());
                    const TypeInfo* t = s->type();
                    if (!t || t->hasUpdate) updateScripts_.all.push_back(s);
                    if (!t || t->hasFixedUpdate) stepScripts_.all.push_back(s);
                }
        const auto& ch = n->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    scriptsVersion_ = treeVersion_;
}

// Hooks of the phase's scripts in tree order. The list is the one of the phase's start: it is
// collected anew only at the next phase, so hooks that add, destroy or deactivate leave it alone
// (destroyed nodes keep their memory to the end of the frame and fail `runnable`). A cleared
// scene (an end of the program inside a hook) ends the phase.
//
// While no hook changes whether scripts may run, the walk goes over the scripts that could run
// at its start without checking each; after a change it goes on over the rest of the list,
// checking each script as it comes.
// The hook of each script in turn until one changes runVersion_; how many ran. Only such a
// change can change or free the list (a rebuild, an end of the program), so its storage is held
// across the hooks. Kept out of line with only the loop's values live, and (with GCC) without the
// guess at NodeScript's own empty hook that would cost each call a compare.
template <class Hook>
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::noinline, gnu::optimize("no-devirtualize-speculatively")]]
#else
[[gnu::noinline]]
#endif
std::size_t Engine::runUntilChange(NodeScript* const* scripts, std::size_t count, Hook hook) {
    const std::uint64_t version = runVersion_;
    for (std::size_t ran = 0; ran < count;) {
        hook(*scripts[ran++]);
        if (version != runVersion_) return ran;
    }
    return count;
}

template <class Hook> void Engine::forEachRunnableScript(ScriptList& list, Hook hook) {
    if (list.version != runVersion_) {
        list.runnable.clear();
        list.places.clear();
        for (size_t i = 0; i < list.all.size(); ++i)
            if (runnable(list.all[i])) { list.runnable.push_back(list.all[i]); list.places.push_back(i); }
        list.version = runVersion_;
    }
    const std::uint64_t version = runVersion_, scene = sceneGeneration_;
    size_t ran = runUntilChange(list.runnable.data(), list.runnable.size(), hook);
    if (version == runVersion_ || scene != sceneGeneration_) return;
    size_t next = ran ? list.places[ran - 1] + 1 : 0;   // the place in `all` after the last script run
    for (size_t i = next, n = list.all.size(); i < n && scene == sceneGeneration_; ++i)
        if (NodeScript* s = list.all[i]; runnable(s)) hook(*s);
}


void Engine::runPhysics() {
    if (timeScale_ <= 0) return;
    for (int steps = 0; (static_cast<double>(physicsSteps_) + 1.0) * fixedDelta_ <= time_ + kTimeTolerance; ++steps) {
        if (steps == kMaxPhysicsStepsPerFrame) {
            double due = std::floor((time_ + kTimeTolerance) / fixedDelta_);
            physicsSteps_ = static_cast<std::uint64_t>(std::clamp(due, 0.0, 9.0e15));
            break;
        }
        ++physicsSteps_;
        inPhysicsStep_ = true;
        collectScripts();
        forEachRunnableScript(stepScripts_, [](NodeScript& s) { s.fixedUpdate(); });
        for (auto& entry : systems_) entry.second->physicsStep(fixedDelta_);
        inPhysicsStep_ = false;
    }
}

void Engine::runUpdates() {
    collectScripts();
    forEachRunnableScript(updateScripts_, [](NodeScript& s) { s.update(); });
}

// ---- operations by name ---------------------------------------------------------------------

void Engine::callOperation(Component& target, const std::string& operation, const std::vector<OpArg>& args) {
    const TypeInfo* t = target.type();
    const OpInfo* op = t ? t->op(operation) : nullptr;
    if (!op) {
        log_.warn("no operation '" + operation + "' on " + target.typeName() + " of " + target.node().path());
        return;
    }
    if (args.size() != op->args.size()) {
        log_.warn("operation '" + operation + "' takes " + std::to_string(op->args.size()) + " argument(s)");
        return;
    }
    op->call(target, args);
}

// ---- activation and hooks -------------------------------------------------------------------

void Engine::awakeComponent(Component& c) {
    if (c.awokenInternal()) return;
    c.setAwokenInternal();
    if (c.isScript()) pendingStart_.push_back({NodeRef(&c.node()), static_cast<NodeScript*>(&c)});
    c.awake();
}

void Engine::awakeAndEnable(Node* root, bool twoPasses) {
    // Snapshot the subtree's (or the scene's) active components in tree order: hooks may change the tree.
    ScratchList<std::pair<Node*, Component*>> listScratch(hookScratch_);
    ScratchList<Node*> stackScratch(walkScratch_);
    auto& list = *listScratch;
    auto& stack = *stackScratch;
    if (root) stack.push_back(root);
    else for (auto it = tree_.scene_.roots.rbegin(); it != tree_.scene_.roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->activeInTree()) continue;
        for (auto& c : n->components()) list.push_back({n, c.get()});
        const auto& ch = n->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    // Destroyed nodes keep their memory to the end of the frame, so the raw pointers stay valid here.
    auto live = [](const std::pair<Node*, Component*>& e) { return e.first->activeInTree(); };
    auto enable = [](Component& c) {
        if (c.enabled() && !c.enableHookedInternal()) {
            c.setEnableHookedInternal(true);
            c.onEnable();
        }
    };
    if (twoPasses) {
        for (auto& e : list) if (live(e)) awakeComponent(*e.second);
        for (auto& e : list) if (live(e)) enable(*e.second);
    } else {
        for (auto& e : list) {
            if (!live(e)) continue;
            awakeComponent(*e.second);
            if (live(e)) enable(*e.second);
        }
    }
}

void Engine::disableSubtree(Node& root) {
    ScratchList<std::pair<Node*, Component*>> listScratch(hookScratch_);
    ScratchList<Node*> stackScratch(walkScratch_);
    auto& list = *listScratch;
    auto& stack = *stackScratch;
    stack.push_back(&root);
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (auto& c : n->components())
            if (c->enableHookedInternal()) list.push_back({n, c.get()});
        const auto& ch = n->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    for (auto& [ref, c] : list) {
        if (!c->enableHookedInternal()) continue;
        if (ref->activeInTree()) continue;   // re-activated by an earlier hook
        c->setEnableHookedInternal(false);
        c->onDisable();
    }
}

void Engine::onNodeActivated(Node& node) {
    if (building_) return;
    awakeAndEnable(&node, false);
}

void Engine::onNodeDeactivated(Node& node) {
    if (building_) return;
    disableSubtree(node);
    scheduler_.killRoutinesOfInactiveNodes();
}

void Engine::onComponentEnabledChanged(Component& c) {
    if (building_ || !c.node().activeInTree()) return;
    if (c.enabled()) {
        awakeComponent(c);
        if (!c.enableHookedInternal()) { c.setEnableHookedInternal(true); c.onEnable(); }
    } else if (c.enableHookedInternal()) {
        c.setEnableHookedInternal(false);
        c.onDisable();
    }
}

void Engine::onComponentAdded(Component& c) {
    if (building_ || !c.node().activeInTree()) return;
    awakeComponent(c);
    if (c.enabled() && c.node().activeInTree() && !c.enableHookedInternal()) {
        c.setEnableHookedInternal(true);
        c.onEnable();
    }
}

// ---- scripts by name ----------------------------------------------------------------------

Component* Engine::findScriptNamed(const std::string& typeName) const {
    Component* started = nullptr;
    Component* any = nullptr;
    forEachNode([&](Node& n) {
        if (started || !n.activeInTree()) return;
        for (auto& c : n.components()) {
            if (!c->type() || c->type()->name != typeName) continue;
            if (c->startedInternal() || !c->isScript()) { started = c.get(); return; }
            if (!any) any = c.get();
        }
    });
    return started ? started : any;
}

void Engine::callScriptNamed(const std::string& typeName, const std::string& operation, const std::vector<OpArg>& args) {
    if (Component* c = findScriptNamed(typeName)) callOperation(*c, operation, args);
}

// ---- input, links ---------------------------------------------------------------------------

float Engine::axis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.f : it->second;
}

void Engine::setAxis(const std::string& name, float value) {
    if (std::isnan(value)) value = 0;
    axes_[name] = std::clamp(value, -1.f, 1.f);
}

void Engine::openLink(const std::string& url) {
    links_.push_back(url);
    if (linkOpener) linkOpener(url);
}

} // namespace gw
