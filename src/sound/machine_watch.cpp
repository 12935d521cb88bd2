/*
 * Sorts the scene's components by kind and builds from them one watch per machine, which is then
 * polled for hydraulic, winch and load sounds. SoundCensus::of walks the tree, machinesOf groups
 * the scripts by machine node, and JointWatch::whine and LoadWatch::rose compare the present state
 * with that of their previous call. These two therefore need one call per frame. The watches read
 * their scripts through Refs, so they may outlive them.
 */
#include "sound/machine_watch.h"

#include <algorithm>
#include <cmath>

#include "machines/buildozer.h"
#include "machines/cran_controller.h"
#include "machines/excavator_control.h"
#include "machines/front_loader.h"
#include "machines/mobile_cran.h"
#include "machines/mobile_tower_crane.h"
#include "machines/pallet_jack.h"
#include "machines/roller.h"
#include "machines/script_links.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "tasks/crane_hook.h"
#include "tasks/hook.h"
#include "tasks/mixture.h"

namespace gw {

namespace {

constexpr float kPoseEpsilon = 1e-5f;

bool changed(const Vec3& a, const Vec3& b) { return glm::length(a - b) > kPoseEpsilon; }

// The machines found so far, by node; a script of a machine not yet listed adds it.
class MachineList {
public:
    // The first call for a node fixes its kind and hydraulic flag; later calls return the same
    // entry and ignore those arguments. The reference holds only until the next call, as push_back
    // may move the list.
    MachineWatch& of(Node& machine, EngineKind kind, bool hydraulic = true) {
        for (auto& m : list_)
            if (m.machine.get() == &machine) return m;
        MachineWatch m;
        m.machine = NodeRef(&machine);
        if (Vehicle* v = machine.get<Vehicle>()) m.vehicle = Ref<Vehicle>(v);
        m.kind = kind;
        m.hydraulic = hydraulic;
        list_.push_back(std::move(m));
        return list_.back();
    }
    std::vector<MachineWatch> take() { return std::move(list_); }

private:
    std::vector<MachineWatch> list_;
};

template <class T> Ref<T> refOf(T* script) { return Ref<T>(script); }

// A joint driven by a state field of a script.
template <class T> JointWatch joint(T* script, NodeRef part, int T::*state) {
    JointWatch j;
    j.node = part;
    // The lambda outlives this call, so it keeps a Ref; when the script is gone the state reads 0,
    // as if the control were released.
    Ref<T> self = refOf(script);
    j.state = [self, state] { T* s = self.get(); return s ? s->*state : 0; };
    return j;
}

// A part moved by tweens, heard while its pose changes.
JointWatch posed(NodeRef part) {
    // Without a state function whine() can give 0 or 0.5 for this part, but not the 1 of an end
    // stop.
    JointWatch j;
    j.node = part;
    return j;
}

template <class T> LoadWatch load(T* script, bool T::*flag, NodeRef place) {
    LoadWatch l;
    Ref<T> self = refOf(script);
    // A destroyed script counts as holding nothing.
    l.held = [self, flag] { T* s = self.get(); return s && s->*flag; };
    l.place = place;
    return l;
}

template <class T> std::function<int()> hoist(T* script, int T::*state) {
    Ref<T> self = refOf(script);
    return [self, state] { T* s = self.get(); return s ? s->*state : 0; };
}

// Scripts on different parts of one machine must lead to the same node, or the machine would be
// listed several times. The vehicle's node serves as that key; without a vehicle the script's own
// node does.
Node& machineNode(Node& scriptNode) {
    Vehicle* v = vehicleOnOrAbove(scriptNode);
    return v ? v->node() : scriptNode;
}

void readExcavators(const SoundCensus& census, MachineList& list) {
    for (ExcavatorControl* e : census.excavators) {
        MachineWatch& m = list.of(machineNode(e->node()), EngineKind::Diesel);
        m.joints.push_back(joint(e, e->body, &ExcavatorControl::StateBody));
        m.joints.push_back(joint(e, e->lBow, &ExcavatorControl::StateLBow));
        m.joints.push_back(joint(e, e->arm, &ExcavatorControl::StateArm));
        m.joints.push_back(joint(e, e->hand, &ExcavatorControl::StateHand));
        m.loads.push_back(load(e, &ExcavatorControl::picked, e->hand));
    }
    for (Hook* h : census.hooks) {
        // The hook's load belongs to the excavator it refers to, so it joins that machine's entry;
        // without a reference the hook's own place in the tree decides.
        Node* excavator = h->excavator.get();
        MachineWatch& m = list.of(excavator ? machineNode(*excavator) : machineNode(h->node()), EngineKind::Diesel);
        m.loads.push_back(load(h, &Hook::isPick, NodeRef(&h->node())));
    }
}

void readDozersAndLoaders(const SoundCensus& census, MachineList& list) {
    for (Buildozer* b : census.dozers) {
        Node* dozer = b->Bulldozer.get();
        // Every instance makes sure the machine is listed as a diesel, but only the one on
        // \"FrontHand\" goes on to add parts, so that the joints and the load are not entered once
        // per instance.
        MachineWatch& m = list.of(dozer ? machineNode(*dozer) : machineNode(b->node()), EngineKind::Diesel);
        if (b->node().name() != "FrontHand") continue;      // the blade's own instance
        m.joints.push_back(posed(b->front));
        m.joints.push_back(posed(b->hand));
        m.loads.push_back(load(b, &Buildozer::load, b->hand));
    }
    for (FrontLoader* f : census.loaders) {
        Node* loader = f->Loader.get();
        MachineWatch& m = list.of(loader ? machineNode(*loader) : machineNode(f->node()), EngineKind::Diesel);
        m.joints.push_back(posed(f->front));
        m.joints.push_back(posed(f->hand));
        m.loads.push_back(load(f, &FrontLoader::loaded, f->hand));
    }
    // Rollers add no parts; listing them here gives them the diesel voice before the vehicle pass
    // in machinesOf would make them trucks.
    for (Roller* r : census.rollers) list.of(machineNode(r->node()), EngineKind::Diesel);
}

void readPalletJacks(const SoundCensus& census, MachineList& list) {
    for (PalletJack* p : census.palletJacks) {
        MachineWatch& m = list.of(machineNode(p->node()), EngineKind::Light);
        JointWatch forks;
        forks.node = p->lifter;
        Ref<PalletJack> self = refOf(p);
        // Two flags become one state: up gives 1, down gives -1, and up wins if both are set.
        forks.state = [self] {
            PalletJack* s = self.get();
            return !s ? 0 : s->moveUp ? 1 : s->moveDown ? -1 : 0;
        };
        m.joints.push_back(std::move(forks));
        m.loads.push_back(load(p, &PalletJack::picked, p->lifter));
    }
}

void readCranes(const SoundCensus& census, MachineList& list) {
    for (MobileCran* c : census.mobileCranes) {
        MachineWatch& m = list.of(machineNode(c->node()), EngineKind::Truck);
        m.joints.push_back(joint(c, c->body, &MobileCran::StateBody));
        m.joints.push_back(joint(c, c->cranRod, &MobileCran::StateLBow));
        m.hoists.push_back(hoist(c, &MobileCran::DownUpStat));
    }
    for (MobileTowerCrane* c : census.mobileTowerCranes) {
        MachineWatch& m = list.of(machineNode(c->node()), EngineKind::Truck);
        m.joints.push_back(joint(c, c->body, &MobileTowerCrane::StateBody));
        m.joints.push_back(joint(c, c->lBow, &MobileTowerCrane::StateLBow));
        m.joints.push_back(joint(c, c->extendPart1, &MobileTowerCrane::StateExtexShrink));
        m.hoists.push_back(hoist(c, &MobileTowerCrane::DownUpStat));
    }
    // The tower crane runs on electric drives: no engine and no hydraulics, the winch only.
    for (CranController* c : census.towerCranes) {
        MachineWatch& m = list.of(machineNode(c->node()), EngineKind::Truck, false);
        m.hoists.push_back(hoist(c, &CranController::DownUpStat));
    }
    for (CraneHook* h : census.craneHooks) {
        // The hook's own node is the key here, not that of a vehicle above it, so the load is
        // watched at the hook itself.
        MachineWatch& m = list.of(h->node(), EngineKind::Truck, false);
        m.loads.push_back(load(h, &CraneHook::picked, NodeRef(&h->node())));
    }
}

} // namespace

// The pose is compared with that of the previous call, and the time of the last change is kept so
// that short pauses between pose changes do not interrupt the sound.
float JointWatch::whine(double now) {
    Node* n = node.get();
    if (!n) return 0;
    // The first call only records the pose, since the default values would look like a movement.
    // The dot product is taken as an absolute value because q and -q are the same rotation.
    if (seen && (changed(n->localPosition(), lastPosition) || changed(n->localScale(), lastScale) ||
                 std::abs(glm::dot(n->localRotation(), lastRotation)) < 1.f - kPoseEpsilon))
        movedAt = now;
    seen = true;
    lastPosition = n->localPosition();
    lastScale = n->localScale();
    lastRotation = n->localRotation();
    int held = state ? state() : 0;
    // Only a return to 0 clears the start time; switching straight from 1 to -1 keeps it.
    if (held == 0) heldSince = -1;
    else if (heldSince < 0) heldSince = now;
    // Movement goes before the end stop. With a state held since 10.00 and a part that stops at
    // 10.50, this gives 0.5 until 10.62 and 1 after that. A state just set also has 0.12 seconds
    // to get its part moving before it counts as blocked.
    if (movedAt >= 0 && now - movedAt <= kMovingFor) return 0.5f;
    // Held against an end stop: the relief valve screams.
    return held != 0 && now - heldSince > kMovingFor ? 1.f : 0.f;
}

bool LoadWatch::rose() {
    bool now = held && held();
    bool up = now && !last;
    // Updating on every call makes a held load count once. As last starts out false, a load
    // already held at the first call counts as a rise.
    last = now;
    return up;
}

std::vector<MachineWatch> machinesOf(const SoundCensus& census) {
    MachineList list;
    // The controllers go first because the first entry for a node decides its kind; the vehicle
    // pass at the end only adds nodes that none of them listed.
    readExcavators(census, list);
    readDozersAndLoaders(census, list);
    readPalletJacks(census, list);
    readCranes(census, list);
    // Every other vehicle is a truck: dump trucks, low loaders, the mixer, the pump.
    for (Vehicle* v : census.vehicles) list.of(v->node(), EngineKind::Truck);
    return list.take();
}

namespace {

// Lists c if it is a T. Every kind of the census is a final class, so at most one takes it.
template <class T> bool take(Component* c, std::vector<T*>& out) {
    static_assert(std::is_final_v<T>, "a component is listed under one kind only");
    T* t = Node::as<T>(c);
    if (t) out.push_back(t);
    return t != nullptr;
}

// Pre-order, as findAll: a node's components, then its children. Below an inactive node only
// the buttons are listed.
void visit(const Node& node, SoundCensus& s) {
    const bool active = node.activeInTree();
    for (auto& owned : node.components()) {
        Component* c = owned.get();
        // Buttons are tested before the active check, which is what lets inactive ones through.
        if (take(c, s.buttons) || !active) continue;
        // The chain stops at the first kind that takes the component; its result is not needed.
        take(c, s.bodies) || take(c, s.vehicles) || take(c, s.particles) || take(c, s.mixtures) ||
            take(c, s.excavators) || take(c, s.hooks) || take(c, s.dozers) || take(c, s.loaders) ||
            take(c, s.rollers) || take(c, s.palletJacks) || take(c, s.mobileCranes) ||
            take(c, s.mobileTowerCranes) || take(c, s.towerCranes) || take(c, s.craneHooks);
    }
    // Children are visited even below an inactive node, or the buttons there would be missed.
    for (auto& child : node.children()) visit(*child, s);
}

} // namespace

// The lists hold plain pointers, so a census is for immediate use, before any listed component is
// destroyed.
SoundCensus SoundCensus::of(Engine& engine) {
    SoundCensus census;
    for (auto& root : engine.scene().roots) visit(*root, census);
    return census;
}

} // namespace gw
