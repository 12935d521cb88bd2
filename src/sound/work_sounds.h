#pragma once
// The sound of the work: every frame it reads the scene's machines (machine_watch.h) and plays
// their sounds through AudioSources on nodes of its own, each placed where its sound comes from:
//   engine      per machine with an engine (the player's, or one driven or worked since the
//               start): its EngineNote's pitch and level
//   hydraulic   while a joint moves, louder held against an end stop
//   winch       while a hoist pays out or hauls in
//   beeper      while the machine drives backwards
//   clank       when a hook, magnet, bucket, blade or forks take a load
//   thud        when a body lands (ImpactSound reports it)
//   sand, drum  where sand (or, duller, water) particles pour, and at each concrete mixer's drum
//   tap         when a pointer goes down on a button
//   complete, gameover   when the level-complete or game-over panel shows, once each
//   unlock      when the completed level unlocks the next, once
// A machine's own "motor" source (a fixed hum) becomes its engine voice, and its own sources are
// heard from where it stands. Loops once started run on, silent at volume 0. Every level is
// times the stored "Sound" volume, as for the scene's own sources. New machines, bodies,
// effects and buttons are looked for every kRescan seconds. ensure() gives a gameplay scene
// its WorkSounds.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/refs.h"
#include "sound/engine_note.h"
#include "sound/machine_watch.h"

namespace gw {

class Engine;
class Registry;
class Particles;
class Button;

class WorkSounds final : public NodeScript {
public:
    static constexpr int kOneShotLimit = 8;        // one-shots sounding at once; more are dropped
    static constexpr double kOneShotLife = 2.0;    // unscaled seconds before a one-shot's node goes
    static constexpr double kRescan = 2.0;         // unscaled seconds between looks for new machines

    void update() override;

    // A one-shot clip heard from a world place at `volume` 0..1 (times the sound volume).
    void playAt(const std::string& clip, const Vec3& place, float volume, float pitch = 1);
    // A one-shot of the interface, heard everywhere.
    void playUi(const std::string& clip);

    // The scene's WorkSounds; made on a new root node "WorkSounds" when there is none.
    static WorkSounds* ensure(Engine& engine);

private:
    struct Loop {
        NodeRef node;
        Ref<AudioSource> source;
        bool follows = true;                       // its node is ours and is moved to the sound's place
        void set(float volume, float pitch, const Vec3& place);
    };
    struct Machine {
        explicit Machine(MachineWatch w) : watch(std::move(w)), note(watch.kind) {}
        MachineWatch watch;
        EngineNote note;
        bool running = false;                      // the engine is on (it stays on)
        Loop engine, whine, winch, beeper;
    };
    struct Pour { Ref<Particles> particles; Loop loop; };
    struct Drum { NodeRef part; Loop loop; };
    struct OneShot { NodeRef node; double until; };
    struct Press { Ref<Button> button; bool last = false; };

    void spawn(const std::string& clip, const Vec3& place, float volume, float pitch, bool spatial);
    Loop makeLoop(const std::string& name, const std::string& clip);
    Loop engineLoop(Node& machine, const std::string& clip);
    void placeOwnSounds(Node& machine);
    void release(Loop& loop);
    void rescan();
    void soundMachine(Machine& m, float dt, double now);
    void soundPours();
    void soundPanels();
    void soundTaps();
    void retireOneShots();
    float soundVolume() const;

    std::vector<Machine> machines_;
    std::vector<Pour> pours_;
    std::vector<Drum> drums_;
    std::vector<OneShot> oneShots_;
    std::vector<Press> buttons_;
    double nextScan_ = 0;
    bool completeShown_ = false, overShown_ = false, unlocked_ = false;
};

// WorkSounds and ImpactSound.
void registerSoundScripts(Registry& registry);

} // namespace gw
