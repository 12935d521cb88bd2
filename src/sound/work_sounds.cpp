/*
 * Gives machines, pouring effects and drums looping sounds whose volume and pitch follow their
 * state each frame, and spawns short-lived nodes for clanks, thuds, taps and panel sounds. A
 * periodic rescan takes a SoundCensus, drops entries whose objects are gone and adds new ones;
 * between scans update() works from the stored lists alone. Loops are made once and silenced by
 * volume 0, not stopped. Loops and one-shots alike are scaled by the stored \"Sound\" value.
 */
#include "sound/work_sounds.h"

#include <algorithm>
#include <cmath>

#include "flow/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui.h"
#include "sound/impact_sound.h"
#include "tasks/mixture.h"

namespace gw {

namespace {

constexpr float kWhineLevel = 0.45f;
constexpr float kWinchLevel = 0.5f;
constexpr float kBeeperLevel = 0.45f;
constexpr float kClankLevel = 0.7f;
constexpr float kPourLevel = 0.35f;
constexpr float kDrumLevel = 0.35f;
constexpr float kReverseSpeed = 0.5f;        // km/h backwards from which the beeper sounds
constexpr float kDrivenThrottle = 0.05f;     // throttle that starts an engine
constexpr float kDrivenSpeed = 0.5f;         // km/h that starts an engine (a truck driven by a script)

// A panel counts as shown only if its parents are active too; an empty reference counts as hidden.
bool shows(const NodeRef& panel) {
    Node* n = panel.get();
    return n && n->activeInTree();
}

} // namespace

void WorkSounds::Loop::set(float volume, float pitch, const Vec3& place) {
    AudioSource* s = source.get();
    // A voice the machine does not have has no source, so soundMachine can set all four loops
    // without asking which exist.
    if (!s) return;
    s->volume = std::clamp(volume, 0.f, 1.f);
    s->pitch = pitch;
    if (volume > 0) s->isPlaying = true;         // once started a loop runs on, silent at 0 (the mixer eases it out)
    if (Node* n = node.get(); n && follows) n->setPosition(place);
}

// The sound of something gone: our node goes with it.
void WorkSounds::release(Loop& loop) {
    // A loop that does not follow sits on the machine's own node, which is not ours to destroy.
    if (Node* n = loop.node.get(); n && loop.follows) engine().destroy(n);
}

// Repeated calls give the same instance, so no second set of loops plays over the first.
WorkSounds* WorkSounds::ensure(Engine& engine) {
    if (auto* existing = engine.findScript<WorkSounds>()) return existing;
    Node* root = engine.createNode("WorkSounds");
    return root->add<WorkSounds>();
}

// With nothing stored the volume is 0, which silences everything here.
float WorkSounds::soundVolume() const { return engine().store().getFloat("Sound", 0); }

WorkSounds::Loop WorkSounds::makeLoop(const std::string& name, const std::string& clip) {
    // The node hangs below ours, not below the machine, which is why set() copies the place each
    // frame and release() has to remove it.
    Node* n = engine().createNode(name, &node());
    auto* s = n->add<AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->spatial = true;
    // The loop waits for the first set() with a volume above 0 to start it.
    s->isPlaying = false;
    return Loop{NodeRef(n), Ref<AudioSource>(s)};
}

// The machine's own sounds (a crane's drive) are heard from where the machine stands.
void WorkSounds::placeOwnSounds(Node& machine) {
    for (AudioSource* s : machine.getAll<AudioSource>())
        if (s->clip == "crane" || s->clip == "motor") s->spatial = true;
}

// The machine's own motor hum is retuned to its engine voice; without one the voice is ours.
WorkSounds::Loop WorkSounds::engineLoop(Node& machine, const std::string& clip) {
    AudioSource* own = machine.get<AudioSource>();
    if (!own || own->clip != "motor") return makeLoop(machine.name() + " engine", clip);
    own->clip = clip;
    own->spatial = true;
    own->loop = true;
    // The false marks the node as the machine's own: set() then leaves its position alone and
    // release() does not destroy it.
    return Loop{NodeRef(&machine), Ref<AudioSource>(own), false};
}

void WorkSounds::update() {
    double now = engine().unscaledTime();
    // Scans run on unscaled time, so new objects are found even while game time stands still.
    if (now >= nextScan_) {
        rescan();
        nextScan_ = now + kRescan;
    }
    float dt = engine().deltaTime();
    // Joint timing uses game time instead, so a pause does not turn a held control into an end
    // stop.
    for (Machine& m : machines_) soundMachine(m, dt, engine().time());
    soundPours();
    soundPanels();
    soundTaps();
    retireOneShots();
}

// Machines, pouring effects and drums not heard yet get their sounds; gone ones are dropped.
void WorkSounds::rescan() {
    std::erase_if(machines_, [&](Machine& m) {
        if (m.watch.machine.get()) return false;
        // These loop nodes are not children of the machine and would stay behind with it gone.
        for (Loop* l : {&m.engine, &m.whine, &m.winch, &m.beeper}) release(*l);
        return true;
    });
    // The comma expression releases the loop and then yields true, and only runs when the effect
    // itself is gone.
    std::erase_if(pours_, [&](Pour& p) { return !p.particles.get() && (release(p.loop), true); });
    std::erase_if(drums_, [&](Drum& d) { return !d.part.get() && (release(d.loop), true); });
    std::erase_if(buttons_, [](const Press& p) { return !p.button.get(); });
    // One look at the scene after the gone ones left it: what the loops below add is none of these kinds.
    const SoundCensus census = SoundCensus::of(engine());
    for (MachineWatch& w : machinesOf(census)) {
        // A known machine keeps its old watch, because that holds the memory of its joints and
        // loads; a fresh one would report a load already held as a new clank.
        bool known = std::any_of(machines_.begin(), machines_.end(), [&](const Machine& m) { return m.watch.machine.get() == w.machine.get(); });
        if (known) continue;
        Machine m(std::move(w));
        // The name is read through m, since w has just been moved from.
        const std::string name = m.watch.machine.get()->name();
        placeOwnSounds(*m.watch.machine.get());
        if (m.watch.vehicle) {
            m.engine = engineLoop(*m.watch.machine.get(), m.note.voice().clip);
            m.beeper = makeLoop(name + " beeper", "beeper");
        }
        if (m.watch.hydraulic && !m.watch.joints.empty()) m.whine = makeLoop(name + " hydraulics", "hydraulic");
        if (!m.watch.hoists.empty()) m.winch = makeLoop(name + " winch", "winch");
        machines_.push_back(std::move(m));
    }
    // The check for an existing ImpactSound keeps repeated scans from adding a second one;
    // kinematic bodies get none.
    for (Body* b : census.bodies)
        if (!b->kinematic && !b->node().get<ImpactSound>()) b->node().add<ImpactSound>();
    for (Particles* p : census.particles) {
        if (p->preset != "sand" && p->preset != "water") continue;
        bool known = std::any_of(pours_.begin(), pours_.end(), [&](const Pour& q) { return q.particles.get() == p; });
        if (!known) pours_.push_back({Ref<Particles>(p), makeLoop("sand", "sand")});
    }
    for (Button* b : census.buttons) {
        bool known = std::any_of(buttons_.begin(), buttons_.end(), [&](const Press& p) { return p.button.get() == b; });
        // Starting from the present state keeps a button that is already down when found from
        // sounding as a tap.
        if (!known) buttons_.push_back({Ref<Button>(b), b->pressed});
    }
    for (Mixture* mx : census.mixtures) {
        Node* drum = mx->rotatePart.get();
        if (!drum) continue;
        // Drums are matched by node, so two mixtures turning the same part share one loop.
        bool known = std::any_of(drums_.begin(), drums_.end(), [&](const Drum& d) { return d.part.get() == drum; });
        if (!known) drums_.push_back({NodeRef(drum), makeLoop("drum", "drum")});
    }
}

// Joints, hoists and loads are read first because the engine needs whine and hoisting. They are
// read even when the vehicle is disabled, which keeps their memory up to date.
void WorkSounds::soundMachine(Machine& m, float dt, double now) {
    Node* machine = m.watch.machine.get();
    if (!machine) return;
    float volume = soundVolume();
    Vec3 place = machine->position();

    float whine = 0;
    // The strongest joint sets the level; several moving at once do not add up.
    for (JointWatch& j : m.watch.joints) whine = std::max(whine, j.whine(now));
    int hoisting = 0;
    // The first hoist with a non-zero state decides, and those after it are not asked.
    for (auto& h : m.watch.hoists) hoisting = hoisting != 0 ? hoisting : h();
    for (LoadWatch& l : m.watch.loads)
        if (l.rose()) {
            Node* at = l.place.get();
            playAt("clank", at ? at->position() : place, kClankLevel);
        }

    if (Vehicle* v = m.watch.vehicle.get(); v && v->isActiveAndEnabled()) {
        float speed = v->speed();
        // The player's machine runs; another starts once something drives or works it.
        if (v->playerControl || std::abs(v->throttle) > kDrivenThrottle || speed > kDrivenSpeed || whine > 0 || hoisting != 0)
            m.running = true;
        // The share stays 0 for a vehicle without a top speed, avoiding a division by zero.
        float share = v->maxSpeed > 0 ? speed / v->maxSpeed : 0.f;
        // A turning winch loads the engine like a moving joint, at 0.5; a joint at its end stop
        // still counts as 1.
        m.note.step(dt, v->throttle, share, std::max(whine, hoisting != 0 ? 0.5f : 0.f));
        // The note is stepped before the machine runs as well, and running is not cleared here, so
        // an engine once started goes on idling.
        m.engine.set(m.running ? volume * m.note.level() : 0.f, m.note.pitch(), place);
        // The speed threshold keeps a slight backward roll from setting off the beeper.
        bool reversing = v->direction() < 0 && speed > kReverseSpeed;
        m.beeper.set(reversing ? volume * kBeeperLevel : 0.f, 1.f, place);
    } else {
        m.engine.set(0, 1, place);
        m.beeper.set(0, 1, place);
    }
    // At full volume a moving joint (0.5) gives 0.225 at pitch 1.04, an end stop (1) gives 0.45 at
    // 1.08.
    m.whine.set(volume * kWhineLevel * whine, 1.f + 0.08f * whine, place);
    // A negative hoist state plays the winch higher, at 1.1, than a positive one at 0.95.
    m.winch.set(hoisting != 0 ? volume * kWinchLevel : 0.f, hoisting < 0 ? 1.1f : 0.95f, place);
}

void WorkSounds::soundPours() {
    float volume = soundVolume();
    for (Pour& p : pours_) {
        Particles* particles = p.particles.get();
        bool pouring = particles && particles->isPlaying() && particles->emitting;
        // Water pours with the same rush, duller.
        float pitch = particles && particles->preset == "water" ? 0.6f : 1.f;
        // An effect destroyed between scans is silent at once; its entry goes at the next rescan.
        p.loop.set(pouring ? volume * kPourLevel : 0.f, pitch, particles ? particles->node().position() : Vec3(0.f));
    }
    for (Drum& d : drums_) {
        Node* drum = d.part.get();
        d.loop.set(drum && drum->activeInTree() ? volume * kDrumLevel : 0.f, 1.f, drum ? drum->position() : Vec3(0.f));
    }
}

// The interface's moments, each heard once per level.
void WorkSounds::soundPanels() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    // Each flag is set with its sound and not cleared here, so a panel that stays open, or opens
    // again, does not repeat it.
    if (!completeShown_ && shows(gm->pnLevelComplete)) { completeShown_ = true; playUi("complete"); }
    if (!overShown_ && shows(gm->pnGameOver)) { overShown_ = true; playUi("gameover"); }
    if (!unlocked_ && gm->levelselectioncheck) { unlocked_ = true; playUi("unlock"); }
}

// A tap is the change from up to down. Every button is visited so that its last state stays
// current, and several pressed in one frame still give a single sound.
void WorkSounds::soundTaps() {
    bool tapped = false;
    for (Press& p : buttons_) {
        Button* b = p.button.get();
        bool down = b && b->pressed && b->isActiveAndEnabled();
        tapped = tapped || (down && !p.last);
        p.last = down;
    }
    if (tapped) playUi("tap");
}

void WorkSounds::playAt(const std::string& clip, const Vec3& place, float volume, float pitch) {
    spawn(clip, place, volume, pitch, true);
}

void WorkSounds::playUi(const std::string& clip) { spawn(clip, Vec3(0.f), 1.f, 1.f, false); }

void WorkSounds::spawn(const std::string& clip, const Vec3& place, float volume, float pitch, bool spatial) {
    float level = std::clamp(volume, 0.f, 1.f) * soundVolume();
    // A sound that would be silent, or that exceeds the limit, is dropped and not queued.
    if (level <= 0 || static_cast<int>(oneShots_.size()) >= kOneShotLimit) return;
    Node* n = engine().createNode(clip, &node());
    n->setPosition(place);
    auto* s = n->add<AudioSource>();
    s->clip = clip;
    s->volume = level;
    s->pitch = pitch;
    s->spatial = spatial;
    s->isPlaying = true;
    // The end time is unscaled, so one-shots also expire while the game is paused.
    oneShots_.push_back({NodeRef(n), engine().unscaledTime() + kOneShotLife});
}

void WorkSounds::retireOneShots() {
    double now = engine().unscaledTime();
    auto gone = [&](const OneShot& o) {
        Node* n = o.node.get();
        if (!n) return true;
        AudioSource* s = n->get<AudioSource>();
        // A one-shot ends when its source stops playing or its time runs out, whichever comes
        // first; the time limit frees its slot even if the source still reports playing.
        if (now < o.until && s && s->isPlaying) return false;
        engine().destroy(n);
        return true;
    };
    // remove_if calls the predicate once per entry, so each node is destroyed once.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), gone), oneShots_.end());
}

void registerSoundScripts(Registry& r) {
    r.add<WorkSounds>("WorkSounds");
    registerImpactSound(r);
}

} // namespace gw
