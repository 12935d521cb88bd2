/*
 * Keeps nodes and the physics world in step and turns contacts into script events. Components come
 * and go through the add and remove methods, which fill tables keyed by world handle; a nonzero
 * handle marks a component as being in the world. Each step pushes moved nodes in, advances the
 * world, writes the poses of non-kinematic bodies back, then delivers trigger, collision, area and
 * particle events in that order. Handlers may change the tree while events go out, so events are
 * gathered and sorted first and checked again before each call.
 */
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/primitive_shapes.h"
#include "platform/ui/ui.h"

namespace gw {

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

PhysicsWorld::BodyDesc describe(const Body& b) {
    PhysicsWorld::BodyDesc d;
    d.mass = b.mass;
    d.kinematic = b.kinematic;
    d.drag = b.drag;
    d.gravity = b.gravity;
    static const char* axes[6] = {"px", "py", "pz", "rx", "ry", "rz"};
    for (int i = 0; i < 6; ++i) {
        // The first three names are position axes and the rest rotation axes: "ry" has index 4 and
        // sets freezeRotation[1].
        bool on = std::find(b.freeze.begin(), b.freeze.end(), axes[i]) != b.freeze.end();
        if (i < 3) d.freezePosition[static_cast<size_t>(i)] = on;
        else d.freezeRotation[static_cast<size_t>(i - 3)] = on;
    }
    return d;
}

// Scripts of a node that hear events: started, enabled, on an active node.
template <class F> void forScripts(Node& n, F&& f) {
    if (!n.activeInTree()) return;
    // Gathered before any call, because a handler that adds or removes components would upset a
    // loop running over components() itself.
    std::vector<NodeScript*> list;
    for (auto& c : n.components())
        if (c->isScript()) list.push_back(static_cast<NodeScript*>(c.get()));
    // Checked again for each script: an earlier handler may have disabled this one or deactivated
    // the node.
    for (NodeScript* s : list)
        if (s->startedInternal() && s->enabled() && n.activeInTree()) f(*s);
}

} // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine), world_(std::make_unique<PhysicsWorld>()), particles_(engine, *this) {}
PhysicsSystem::~PhysicsSystem() { clear(); }

void PhysicsSystem::clear() {
    // The node reference is tested before the component pointer is used, as a component does not
    // outlive its node. Handles of surviving components go back to 0, otherwise a later add would
    // return early.
    for (auto& [h, v] : volumes_) if (v.node.get()) v.volume->handle = 0;
    for (auto& [h, b] : bodies_) if (b.node.get()) b.body->handle = 0;
    for (auto& [h, v] : vehicles_) if (v.node.get()) v.vehicle->handle = 0;
    volumes_.clear();
    bodies_.clear();
    vehicles_.clear();
    touching_.clear();
    colliding_.clear();
    areasTouching_.clear();
    particles_.clear();
    world_->reset();
}

Body* PhysicsSystem::owningBody(Node& node) const {
    // The walk starts at the node itself, so its own body wins over one further up. A body that is
    // disabled or has no handle is passed over and the search goes on to the next ancestor.
    for (Node* n = &node; n; n = n->parent()) {
        if (Body* b = n->get<Body>())
            if (b->handle && b->isActiveAndEnabled()) return b;
    }
    return nullptr;
}

// ---- bodies ---------------------------------------------------------------------------------

void PhysicsSystem::addBody(Body& body) {
    if (body.handle) return;
    Node& n = body.node();
    // Must come before describe, which copies mass and drag as they are.
    sanitize(body);
    Vec3 p = n.position();
    if (!finite(p)) { engine_.log().warn("body of " + n.path() + ": position is not a number; using 0"); p = Vec3(0.f); n.setPosition(p); }
    body.handle = world_->addBody(describe(body), p, n.rotation());
    bodies_[body.handle] = {&body, NodeRef(&n)};
    // The world has just been given this pose, so syncIn need not push it again.
    n.markPoseSynced();
    // Needs the handle set above: owningBody ignores a body without one, and the volumes would go
    // to another body or stand alone.
    rebuildVolumesOf(body);
    // A vehicle on this node waits for its body.
    if (Vehicle* v = n.get<Vehicle>()) if (v->isActiveAndEnabled() && !v->handle) addVehicle(*v);
}

void PhysicsSystem::removeBody(Body& body) {
    if (!body.handle) return;
    std::uint32_t h = body.handle;
    // What depends on the body leaves before it: first the vehicle, which was created on its
    // handle, then its volumes.
    if (Vehicle* v = body.node().get<Vehicle>()) removeVehicle(*v);
    std::vector<Volume*> owned;
    // Collected first, because removeVolume erases from volumes_ and would break this loop.
    for (auto& [vh, e] : volumes_) if (e.body == &body) owned.push_back(e.volume);
    for (Volume* v : owned) removeVolume(*v);
    world_->removeBody(h);
    bodies_.erase(h);
    // Has to be 0 before the volumes are added again, so that owningBody passes over this body.
    body.handle = 0;
    // Volumes still active belong to the next body up, or stand alone.
    for (Volume* v : owned) if (v->isActiveAndEnabled()) addVolume(*v);
}

void PhysicsSystem::sanitize(Body& body) {
    const std::string& path = body.node().path();
    // The negated test also catches NaN. The replacement is written to the component, so the same
    // bad value is not warned about on the next change.
    if (!(body.mass > 0) || !std::isfinite(body.mass)) {
        engine_.log().warn("body of " + path + ": mass " + std::to_string(body.mass) + " is not above 0; using 1");
        body.mass = 1;
    }
    if (!(body.drag >= 0) || !std::isfinite(body.drag)) {
        engine_.log().warn("body of " + path + ": drag " + std::to_string(body.drag) + " is negative; using 0");
        body.drag = 0;
    }
}

void PhysicsSystem::bodyChanged(Body& body) {
    // Outside the world there is nothing to update; addBody reads all fields on entry.
    if (!body.handle) return;
    sanitize(body);
    world_->setKinematic(body.handle, body.kinematic);
    world_->setMass(body.handle, body.mass);
    world_->setDrag(body.handle, body.drag);
    world_->setGravity(body.handle, body.gravity);
    // Built only to turn the axis names into the two freeze arrays.
    auto d = describe(body);
    world_->setFreeze(body.handle, d.freezePosition, d.freezeRotation);
}

Vec3 PhysicsSystem::bodyVelocity(const Body& body) const { return body.handle ? world_->linearVelocity(body.handle) : Vec3(0.f); }
void PhysicsSystem::setBodyVelocity(Body& body, const Vec3& v) { if (body.handle) world_->setLinearVelocity(body.handle, v); }

// ---- volumes --------------------------------------------------------------------------------

void PhysicsSystem::addVolume(Volume& volume) {
    if (volume.handle) return;
    Node& n = volume.node();
    PhysicsWorld::VolumeDesc d;
    d.trigger = volume.trigger;
    if (auto* box = dynamic_cast<BoxVolume*>(&volume)) {
        d.kind = PhysicsWorld::VolumeDesc::Kind::Box;
        d.center = box->center;
        d.size = box->size;
        if (!finite(d.center)) {
            engine_.log().warn("volume of " + n.path() + ": centre is not a number; using 0");
            d.center = box->center = Vec3(0.f);
        }
        // The first bad side gives the one warning, then the inner loop repairs all three and the
        // outer loop ends: (0, 2, -1) becomes (0.01, 2, 0.01).
        for (int i = 0; i < 3; ++i)
            if (!(d.size[i] > 0) || !std::isfinite(d.size[i])) {
                engine_.log().warn("volume of " + n.path() + ": size must be above 0; using 0.01");
                for (int k = 0; k < 3; ++k) if (!(d.size[k] > 0) || !std::isfinite(d.size[k])) d.size[k] = 0.01f;
                box->size = d.size;   // clamped once, so a later re-entry does not warn again
                break;
            }
    } else {
        d.kind = PhysicsWorld::VolumeDesc::Kind::Hull;
        auto* mr = n.get<MeshRenderer>();
        // Every volume that is not a box becomes a hull of its mesh's points; a node without a
        // MeshRenderer gets those of "box".
        d.hullPoints = primitivePoints(mr ? mr->mesh : "box");
    }
    Body* body = owningBody(n);
    // True only when the volume sits on the body's own node, not on a child of it.
    d.chassis = body && &body->node() == &n;
    // Raw pointers say which volume and body are meant; the node references beside them tell
    // whether those nodes still exist. The stamps are filled in once the pose is known.
    VolumeEntry e{&volume, NodeRef(&n), body, body ? NodeRef(&body->node()) : NodeRef(), 0, 0};
    Vec3 pos, scale = n.lossyScale();
    Quat rot;
    if (body && &body->node() == &n) {
        pos = Vec3(0.f);   // on the body's own node: exactly its frame, not a rounding of it
        rot = Quat(1.f, 0.f, 0.f, 0.f);
    } else if (body) {
        Node& bn = body->node();
        Quat br = bn.rotation();
        // A volume's pose is given in its body's frame: the offset between the nodes, turned back
        // by the body's rotation. With an unrotated body at (10, 0, 0) and the volume at (12, 1,
        // 0) this gives (2, 1, 0).
        pos = glm::inverse(br) * (n.position() - bn.position());
        rot = glm::inverse(br) * n.rotation();
    } else {
        pos = n.position();
        rot = n.rotation();
    }
    // Owner 0 means no body, and pos and rot are then world values.
    volume.handle = world_->addVolume(body ? static_cast<std::uint32_t>(body->handle) : 0u, d, pos, rot, scale);
    // Pose and stamps record what the world was last given; syncIn and syncVolume compare against
    // them to skip volumes that have not moved.
    e.position = pos;
    e.rotation = rot;
    e.scale = scale;
    e.stamp = n.poseStamp();
    e.bodyStamp = body ? body->node().poseStamp() : 0;
    volumes_[volume.handle] = e;
}

// Besides leaving the world, the volume is purged from the remembered pairs. remove_if keeps the
// order of the rest, which the set differences in the deliveries rely on.
void PhysicsSystem::removeVolume(Volume& volume) {
    if (!volume.handle) return;
    std::uint32_t h = volume.handle;
    world_->removeVolume(h);
    volumes_.erase(h);
    volume.handle = 0;
    // A pair whose volume leaves the world is dropped without an end.
    for (auto* list : {&touching_, &colliding_})
        list->erase(std::remove_if(list->begin(), list->end(), [h](const Pair& p) { return p.first == h || p.second == h; }), list->end());
}

void PhysicsSystem::volumeChanged(Volume& volume) {
    if (volume.handle) world_->setVolumeTrigger(volume.handle, volume.trigger);
}

void PhysicsSystem::rebuildVolumesOf(Body& body) {
    // Volumes anywhere below this node are taken out and added again, and addVolume picks the
    // nearest body. One under a nested body therefore just returns to that body.
    std::vector<Volume*> mine;
    for (auto& [h, e] : volumes_) {
        Node* n = e.node.get();
        if (!n || e.body == &body) continue;
        for (Node* p = n; p; p = p->parent())
            if (p == &body.node()) { mine.push_back(e.volume); break; }
    }
    // Re-entry gives a new handle and drops the old pairs, so a contact that lasts through this is
    // reported as entered again.
    for (Volume* v : mine) { removeVolume(*v); addVolume(*v); }
    // Volumes of the body's subtree not yet in the world (enabled before the body).
    std::vector<Volume*> missing;
    body.node().collectInChildren<Volume>(missing, false);
    for (Volume* v : missing) if (!v->handle && v->isActiveAndEnabled() && v->enableHookedInternal()) addVolume(*v);
}

// ---- vehicles -------------------------------------------------------------------------------

void PhysicsSystem::addVehicle(Vehicle& v) {
    if (v.handle) return;
    Body* b = v.node().get<Body>();
    if (!b || !b->handle) return;   // added when the body enters the world
    PhysicsWorld::VehicleDesc d;
    d.maxSpeedKmh = v.maxSpeed;
    d.power = v.power;
    d.steerAngle = v.steerAngle;
    v.handle = world_->addVehicle(b->handle, d);
    // The tuning values are copied so that syncIn can notice when a script changes the component's
    // fields.
    vehicles_[v.handle] = {&v, NodeRef(&v.node()), v.maxSpeed, v.power, v.steerAngle};
}

void PhysicsSystem::removeVehicle(Vehicle& v) {
    if (!v.handle) return;
    world_->removeVehicle(v.handle);
    vehicles_.erase(v.handle);
    v.handle = 0;
}

float PhysicsSystem::vehicleSpeed(const Vehicle& v) const { return v.handle ? world_->vehicleSpeedKmh(v.handle) : 0.f; }
int PhysicsSystem::vehicleDirection(const Vehicle& v) const { return v.handle ? world_->vehicleDirection(v.handle) : 0; }

// ---- the step -------------------------------------------------------------------------------

void PhysicsSystem::syncIn() {
    for (auto& [h, e] : bodies_) {
        Node* n = e.node.get();
        // syncOut marks the poses it writes, so only poses set by someone else since then get past
        // this test.
        if (!n || !n->poseChangedExternally()) continue;
        Vec3 p = n->position();
        // The world keeps its last good pose. As the node is not marked, the change stays pending,
        // and for a non-kinematic body syncOut then replaces it with the world's pose.
        if (!finite(p)) continue;
        world_->setBodyPose(h, p, n->rotation());
        n->markPoseSynced();
    }
    // Volumes whose node moved; one that changed hands (re-parented to or from a body) is
    // taken out and put back under its new owner.
    std::vector<Volume*> moved;
    for (auto& [h, e] : volumes_) {
        Node* n = e.node.get();
        if (!n) continue;
        Node* bn = e.bodyNode.get();
        // Both stamps count, because the pose in the body's frame changes when either node moves.
        if (n->poseStamp() == e.stamp && (!bn || bn->poseStamp() == e.bodyStamp)) continue;
        // Finding the owner walks up the tree, so it is done only for nodes whose stamp changed.
        // The re-adding waits until after the loop, since it alters volumes_.
        if (n->poseStamp() != e.stamp && owningBody(*n) != e.body) { moved.push_back(e.volume); continue; }
        syncVolume(h, e);
    }
    for (Volume* v : moved) { removeVolume(*v); addVolume(*v); }
    for (auto& [h, e] : vehicles_) {
        Vehicle* v = e.vehicle;
        if (!e.node.get()) continue;
        if (v->maxSpeed != e.maxSpeed || v->power != e.power || v->steerAngle != e.steerAngle) {   // retuned by a script
            e.maxSpeed = v->maxSpeed;
            e.power = v->power;
            e.steerAngle = v->steerAngle;
            world_->setVehicleDesc(h, PhysicsWorld::VehicleDesc{v->maxSpeed, v->power, v->steerAngle});
        }
        // Written every step, so a throttle set by a script is replaced; without player control
        // both inputs are 0.
        v->throttle = v->playerControl ? engine_.axis("Throttle") : 0.f;
        float steer = v->playerControl ? engine_.axis("Steer") : 0.f;
        world_->setVehicleInput(h, v->throttle, steer);
    }
}

void PhysicsSystem::syncVolume(std::uint32_t h, VolumeEntry& e) {
    Node* n = e.node.get();
    Node* bn = e.bodyNode.get();
    // Stamps are updated before the early returns, so an unchanged volume is not examined again
    // until a node moves.
    e.stamp = n->poseStamp();
    Vec3 pos = n->position(), scale = n->lossyScale();
    Quat rot = n->rotation();
    if (bn) {
        e.bodyStamp = bn->poseStamp();
        // The old scale is tested as well: going from 2 back to 1 must still reach the world,
        // although the new scale looks like the plain case.
        if (bn == n && scale == Vec3(1.f) && e.scale == Vec3(1.f)) return;   // moves with its body
        if (bn == n) {
            pos = Vec3(0.f);
            rot = Quat(1.f, 0.f, 0.f, 0.f);
        } else {
            Quat br = glm::inverse(bn->rotation());
            pos = br * (pos - bn->position());
            rot = br * rot;
        }
    }
    // A child volume of a moving body is seen anew every step; unless it moved on the body,
    // its pose there differs only by rounding, and the body's shape is left alone.
    // (Differences pile up against the pose last given, so slow motion still gets through.)
    constexpr float kSamePosition = 1e-4f, kSameTurn = 1e-5f;
    // q and -q are the same rotation, so the last one is compared with both signs; (0, 0, 0, 1)
    // and (0, 0, 0, -1) count as equal.
    const glm::vec4 q(rot.x, rot.y, rot.z, rot.w), last(e.rotation.x, e.rotation.y, e.rotation.z, e.rotation.w);
    // The comparison is with the pose last pushed, not last seen. A drift of 0.00004 per step is
    // ignored at 0.00004 and 0.00008 and pushed at 0.00012, which is past kSamePosition.
    if (glm::all(glm::epsilonEqual(pos, e.position, kSamePosition)) && glm::all(glm::epsilonEqual(scale, e.scale, kSameTurn)) &&
        (glm::all(glm::epsilonEqual(q, last, kSameTurn)) || glm::all(glm::epsilonEqual(q, -last, kSameTurn))))
        return;
    e.position = pos;
    e.rotation = rot;
    e.scale = scale;
    world_->setVolumePose(h, pos, rot, scale);
}

void PhysicsSystem::syncOut() {
    for (auto& [h, e] : bodies_) {
        Node* n = e.node.get();
        // A kinematic body follows its node, so the node's pose is never overwritten here.
        if (!n || e.body->kinematic) continue;
        Vec3 p;
        Quat r;
        world_->bodyPose(h, p, r);
        if (!finite(p)) continue;
        n->setPosition(p);
        n->setRotation(r);
        // Without the mark, syncIn would take this pose for an outside change and push it back
        // next step.
        n->markPoseSynced();
    }
    // The body nodes' own volumes moved with them: nothing to push back.
    for (auto& [h, e] : volumes_) {
        Node* n = e.node.get();
        // Only volumes on the body's own node are marked as current. Those on child nodes go
        // through syncVolume next step, which finds their pose on the body unchanged.
        if (n && n == e.bodyNode.get() && e.body && !e.body->kinematic) e.stamp = e.bodyStamp = n->poseStamp();
    }
}

void PhysicsSystem::step(float dt) {
    syncIn();
    world_->step(dt);
    // Comes before the deliveries, so handlers find the nodes where this step left them.
    syncOut();
    deliverTriggers();
    deliverCollisions();
    deliverAreas();
    particles_.step(dt);
}

namespace {

// Position of a node in the tree: its sibling index at each depth, root first.
std::vector<int> treeKey(Engine& engine, const Node* n) {
    // The third child of the second root gets {1, 2}. Vectors compare element by element and a
    // prefix is smaller, so a parent {1} sorts before its child {1, 2}.
    std::vector<int> key;
    for (const Node* p = n; p; p = p->parent()) {
        const auto& siblings = p->parent() ? p->parent()->children() : engine.scene().roots;
        int i = 0;
        while (i < static_cast<int>(siblings.size()) && siblings[static_cast<size_t>(i)].get() != p) ++i;
        key.push_back(i);
    }
    // The walk goes from the node up to its root, while the comparison has to start at the root.
    std::reverse(key.begin(), key.end());
    return key;
}

// Sorts events (anything with `receiver` and `other` nodes) by the tree order of the receiver,
// then of the other node; equal ones keep their order.
template <class E> void sortByTree(Engine& engine, std::vector<E>& ev) {
    if (ev.size() < 2) return;
    std::unordered_map<const Node*, std::vector<int>> keys;
    // Keys are worked out once per node, as the sort asks for them repeatedly. Returning a
    // reference is fine because unordered_map keeps its elements in place when others are added.
    auto key = [&](const Node* n) -> const std::vector<int>& {
        auto it = keys.find(n);
        if (it == keys.end()) it = keys.emplace(n, treeKey(engine, n)).first;
        return it->second;
    };
    std::stable_sort(ev.begin(), ev.end(), [&](const E& x, const E& y) {
        if (x.receiver != y.receiver) return key(x.receiver) < key(y.receiver);
        if (x.other != y.other) return key(x.other) < key(y.other);
        return false;
    });
}

} // namespace

std::vector<PhysicsSystem::Event> PhysicsSystem::eventsOf(const std::vector<Pair>& pairs) {
    std::vector<Event> ev;
    for (const Pair& p : pairs) {
        auto ia = volumes_.find(p.first), ib = volumes_.find(p.second);
        // Pairs whose volume has left since they were recorded give no events.
        if (ia == volumes_.end() || ib == volumes_.end()) continue;
        Node* na = ia->second.node.get();
        Node* nb = ib->second.node.get();
        if (!na || !nb) continue;
        Node* ba = ia->second.bodyNode.get();
        Node* bb = ib->second.bodyNode.get();
        // Each side's volume node hears of the other's, and so does its body's node when that is a
        // different one. A child volume of a body against a lone wall gives three events: child,
        // body and wall. The other node passed on is the volume's node, not its body's.
        ev.push_back({na, nb, p});
        if (ba && ba != na) ev.push_back({ba, nb, p});
        ev.push_back({nb, na, p});
        if (bb && bb != nb) ev.push_back({bb, na, p});
    }
    sortByTree(engine_, ev);
    return ev;
}

void PhysicsSystem::deliverTriggers() {
    std::vector<Pair> now;
    for (auto& p : world_->triggerOverlaps()) {
        auto ia = volumes_.find(p.a), ib = volumes_.find(p.b);
        if (ia == volumes_.end() || ib == volumes_.end()) continue;
        if (!ia->second.body && !ib->second.body) continue;        // a pair needs a body on one side
        // The null test matters: without it the comparison would be about two missing bodies
        // rather than one shared body.
        if (ia->second.body && ia->second.body == ib->second.body) continue;   // parts of one body
        now.push_back({p.a, p.b});
    }
    if (now.empty() && touching_.empty()) return;
    std::vector<Pair> begins, ends;
    // set_difference needs both lists sorted. With now {(1,2), (3,4)} and touching_ {(1,2),
    // (5,6)}, begins is {(3,4)} and ends is {(5,6)}.
    std::set_difference(now.begin(), now.end(), touching_.begin(), touching_.end(), std::back_inserter(begins));
    std::set_difference(touching_.begin(), touching_.end(), now.begin(), now.end(), std::back_inserter(ends));
    // Stored before any handler runs, so a volume removed by a handler is purged from the new
    // list. Storing it afterwards would bring dead handles back.
    touching_ = now;

    // A handler may disable, deactivate or destroy a volume: its pairs are dropped at once.
    auto live = [&](const Event& e) { return paired(e.pair) && !e.other->destroyed(); };
    for (auto& e : eventsOf(begins))
        if (live(e)) forScripts(*e.receiver, [&](NodeScript& s) { if (live(e)) s.onTriggerEnter(*e.other); });
    // A pair that began in this step is also in now, so its receivers hear enter and then stay
    // within the same step.
    for (auto& e : eventsOf(now))
        if (live(e)) forScripts(*e.receiver, [&](NodeScript& s) { if (live(e)) s.onTriggerStay(*e.other); });
    for (auto& e : eventsOf(ends))
        if (live(e)) forScripts(*e.receiver, [&](NodeScript& s) { if (live(e)) s.onTriggerExit(*e.other); });
}

void PhysicsSystem::deliverCollisions() {
    // Every volume of the world is one of ours, so the world's sorted list is taken as it is.
    const auto& contacts = world_->solidContacts();
    if (contacts.empty() && colliding_.empty()) return;
    std::vector<Pair> now;
    now.reserve(contacts.size());
    for (auto& p : contacts) now.push_back({p.a, p.b});
    // Collisions report only their start; the previous list serves to tell new contacts from
    // lasting ones.
    std::vector<Pair> begins;
    std::set_difference(now.begin(), now.end(), colliding_.begin(), colliding_.end(), std::back_inserter(begins));
    // Set ahead of the handlers for the same reason as touching_.
    colliding_ = now;
    auto live = [&](const Event& e) { return paired(e.pair) && !e.other->destroyed(); };
    for (auto& e : eventsOf(begins))
        if (live(e)) forScripts(*e.receiver, [&](NodeScript& s) { if (live(e)) s.onCollisionEnter(*e.other); });
}

void PhysicsSystem::deliverAreas() {
    const auto& tracked = engine_.tracked<Area2D>();
    if (tracked.empty() && areasTouching_.empty()) return;
    std::vector<const Area2D*> areas;
    for (Component* c : tracked) areas.push_back(static_cast<const Area2D*>(c));
    auto boxOf = [](const Area2D* a, Vec2& mn, Vec2& mx) {
        Rect* r = a->node().get<Rect>();
        // An area without a Rect is centred on the canvas origin.
        Vec2 c = r ? r->canvasCenter() : Vec2(0.f);
        mn = c - a->size * 0.5f;
        mx = c + a->size * 0.5f;
    };
    // Pairs in a fixed order (the order the areas were enabled), so runs repeat exactly.
    using AreaPair = std::pair<const Area2D*, const Area2D*>;
    std::vector<AreaPair> now;
    for (size_t i = 0; i < areas.size(); ++i) {
        Vec2 amin, amax;
        boxOf(areas[i], amin, amax);
        for (size_t j = i + 1; j < areas.size(); ++j) {
            // One trigger is enough for a pair; two areas that are both not triggers are never
            // compared.
            if (!areas[i]->trigger && !areas[j]->trigger) continue;
            Vec2 bmin, bmax;
            boxOf(areas[j], bmin, bmax);
            // Strict comparisons, so boxes that merely share an edge do not overlap: 0 to 4 and 4
            // to 8 fail on 4 < 4.
            if (amin.x < bmax.x && bmin.x < amax.x && amin.y < bmax.y && bmin.y < amax.y) now.push_back({areas[i], areas[j]});
        }
    }
    // An area is live while it is listed (enabled on an active node); a pair whose area left
    // (disabled, deactivated, destroyed) is dropped without an end. Its pointer is only compared.
    auto listed = [&](const Area2D* a) { return std::find(tracked.begin(), tracked.end(), a) != tracked.end(); };
    // A linear search, because these lists follow the enabling order and are not sorted by value
    // as set_difference would need.
    auto contains = [](const std::vector<AreaPair>& list, const AreaPair& p) { return std::find(list.begin(), list.end(), p) != list.end(); };
    std::vector<AreaPair> begins, ends;
    for (auto& p : now) if (!contains(areasTouching_, p)) begins.push_back(p);
    // Liveness is tested here, before eventsOfAreas follows the pointers to their nodes.
    for (auto& p : areasTouching_) if (listed(p.first) && listed(p.second) && !contains(now, p)) ends.push_back(p);
    areasTouching_ = now;

    struct AreaEvent { Node* receiver; Node* other; AreaPair pair; };
    auto eventsOfAreas = [&](const std::vector<AreaPair>& pairs) {
        std::vector<AreaEvent> ev;
        for (auto& p : pairs) {
            // Each area's node hears of the other's; bodies play no part, so a pair gives exactly
            // two events.
            ev.push_back({&p.first->node(), &p.second->node(), p});
            ev.push_back({&p.second->node(), &p.first->node(), p});
        }
        sortByTree(engine_, ev);
        return ev;
    };
    auto live = [&](const AreaEvent& e) { return listed(e.pair.first) && listed(e.pair.second); };
    for (auto& e : eventsOfAreas(begins))
        if (live(e)) forScripts(*e.receiver, [&](NodeScript& s) { if (live(e)) s.onTriggerEnter(*e.other); });
    for (auto& e : eventsOfAreas(now))
        if (live(e)) forScripts(*e.receiver, [&](NodeScript& s) { if (live(e)) s.onTriggerStay(*e.other); });
    for (auto& e : eventsOfAreas(ends))
        if (live(e)) forScripts(*e.receiver, [&](NodeScript& s) { if (live(e)) s.onTriggerExit(*e.other); });
}

void PhysicsSystem::deliverParticleHit(Node& particles, Node& hit) { deliverParticleHits({{NodeRef(&particles), NodeRef(&hit)}}); }

void PhysicsSystem::deliverParticleHits(const std::vector<std::pair<NodeRef, NodeRef>>& hits) {
    // The raw pointers serve the sort and the call; the references tell whether both nodes still
    // exist when the event's turn comes.
    struct HitEvent { Node* receiver; Node* other; NodeRef receiverRef, otherRef; };
    std::vector<HitEvent> ev;
    for (auto& [effectRef, hitRef] : hits) {
        Node* effect = effectRef.get();
        Node* hit = hitRef.get();
        if (!effect || !hit) continue;
        ev.push_back({effect, hit, effectRef, hitRef});
        ev.push_back({hit, effect, hitRef, effectRef});
        // A body above the hit node hears the effect too, unless it is on the hit node itself,
        // which is already listed. The effect hears only of the hit node.
        if (Body* b = owningBody(*hit); b && &b->node() != hit) ev.push_back({&b->node(), effect, NodeRef(&b->node()), effectRef});
    }
    sortByTree(engine_, ev);
    for (auto& e : ev)
        if (e.receiverRef.get() && e.otherRef.get())
            forScripts(*e.receiver, [&](NodeScript& s) { if (e.otherRef.get()) s.onParticleCollision(*e.other); });
}

std::optional<PhysicsSystem::RayHit> PhysicsSystem::raycastIgnoring(const Vec3& from, const Vec3& direction, float maxDistance, bool includeTriggers,
                                                                   const Node* ignore) {
    const Body* ignoredBody = nullptr;
    // The body may lie above the ignored node, so volumes elsewhere on that body are skipped as
    // well.
    if (ignore) ignoredBody = owningBody(const_cast<Node&>(*ignore));
    auto skip = [&](std::uint32_t volume) {
        if (!ignore) return false;
        auto it = volumes_.find(volume);
        if (it == volumes_.end()) return false;
        if (ignoredBody && it->second.body == ignoredBody) return true;
        // Walking up from the volume covers the ignored node and its whole subtree, including
        // volumes that belong to a nested body or to none.
        for (const Node* n = it->second.node.get(); n; n = n->parent())
            if (n == ignore) return true;
        return false;
    };
    // The filter goes into the cast rather than being applied to its result, so that a skipped
    // volume does not hide one behind it.
    auto hit = world_->raycast(from, direction, maxDistance, includeTriggers, skip);
    if (!hit) return std::nullopt;
    auto it = volumes_.find(hit->volume);
    // A hit on a volume with no table entry or whose node is gone counts as no hit.
    Node* n = it == volumes_.end() ? nullptr : it->second.node.get();
    if (!n) return std::nullopt;
    return RayHit{n, hit->distance, hit->point};
}

Node* PhysicsSystem::raycast(const Vec3& from, const Vec3& direction, float maxDistance, bool includeTriggers, float* distance) {
    auto hit = world_->raycast(from, direction, maxDistance, includeTriggers);
    if (!hit) return nullptr;
    auto it = volumes_.find(hit->volume);
    if (it == volumes_.end()) return nullptr;
    // Written only when the volume is known; on a miss the caller's value stays as it was.
    if (distance) *distance = hit->distance;
    return it->second.node.get();
}

bool PhysicsSystem::tap(Node& node) {
    if (!node.activeInTree()) return false;
    bool hasVolume = false;
    // Looks at the component's own enabled flag, so no handle is needed. The result is true even
    // if no script hears the tap.
    for (Volume* v : node.getAll<Volume>()) if (v->enabled()) hasVolume = true;
    if (!hasVolume) return false;
    forScripts(node, [](NodeScript& s) { s.onTap(); });
    return true;
}

void registerPhysicsSystem(Registry& r) { r.addSystem<PhysicsSystem>(); }

} // namespace gw
