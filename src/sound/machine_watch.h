#pragma once
// What the sound of one machine is made from, read from its controller scripts each frame:
// the vehicle (engine and reverse beeper), the joints (hydraulic whine), the hoists (winch) and
// the load flags (a clank when a load is taken). machinesOf() finds the scene's machines in a
// SoundCensus.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/refs.h"
#include "platform/physics/physics_components.h"
#include "sound/engine_note.h"

namespace gw {

class Engine;
class Node;
class Vehicle;

// One moving part: its state (-1, 0, +1; empty = moved by tweens, watched by its pose only).
struct JointWatch {
    static constexpr float kMovingFor = 0.12f;   // seconds a joint counts as moving after its pose changed

    NodeRef node;
    std::function<int()> state;
    Vec3 lastPosition{0.f}, lastScale{1.f};
    Quat lastRotation{1.f, 0.f, 0.f, 0.f};
    double movedAt = -1;                         // game time the pose last changed
    double heldSince = -1;                       // game time the state last became non-zero
    bool seen = false;

    // Hydraulic level of this joint for the frame at `now`: 0 still, 0.5 moving, 1 held at an end stop.
    float whine(double now);
};

// A flag that is true while a load is held; its rise is a clank at `place`.
struct LoadWatch {
    std::function<bool()> held;
    NodeRef place;
    bool last = false;
    bool rose();                                  // true once each time the flag goes up
};

struct MachineWatch {
    NodeRef machine;                             // the machine's node (the vehicle's, or the crane's)
    Ref<Vehicle> vehicle;                        // empty: no engine of its own (tower cranes)
    EngineKind kind = EngineKind::Truck;
    bool hydraulic = true;                       // joints whine (electric cranes: no)
    std::vector<JointWatch> joints;
    std::vector<std::function<int()>> hoists;    // winch states, -1, 0 or +1
    std::vector<LoadWatch> loads;
};

class Body;
class Button;
class Buildozer;
class CraneHook;
class CranController;
class ExcavatorControl;
class FrontLoader;
class Hook;
class Mixture;
class MobileCran;
class MobileTowerCrane;
class PalletJack;
class Particles;
class Roller;

// The components the sound of the work is made from, each kind listed in tree order as
// Engine::findAll lists it, gathered in one walk of the scene instead of one walk per kind.
struct SoundCensus {
    // On nodes active in the tree.
    std::vector<ExcavatorControl*> excavators;
    std::vector<Hook*> hooks;
    std::vector<Buildozer*> dozers;
    std::vector<FrontLoader*> loaders;
    std::vector<Roller*> rollers;
    std::vector<PalletJack*> palletJacks;
    std::vector<MobileCran*> mobileCranes;
    std::vector<MobileTowerCrane*> mobileTowerCranes;
    std::vector<CranController*> towerCranes;
    std::vector<CraneHook*> craneHooks;
    std::vector<Vehicle*> vehicles;
    std::vector<Body*> bodies;
    std::vector<Particles*> particles;
    std::vector<Mixture*> mixtures;
    // Inactive ones too.
    std::vector<Button*> buttons;

    static SoundCensus of(Engine& engine);
};

// The scene's machines, each once, with every controller script that moves parts of it.
std::vector<MachineWatch> machinesOf(const SoundCensus& census);

} // namespace gw
