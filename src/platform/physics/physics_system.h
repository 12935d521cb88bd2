#pragma once
// Glue between nodes and the physics world: bodies, volumes and vehicles of active nodes live
// in the world; each fixed step syncs moved nodes in, steps, syncs dynamic bodies out and
// delivers trigger contacts (begin, stay, end), solid collisions, 2D area contacts and then
// the hits of colliding particles to scripts.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/core/refs.h"
#include "platform/physics/particle_system.h"

namespace gw {

class Engine;
class Node;
class Body;
class Volume;
class Vehicle;
class Area2D;
class PhysicsWorld;

class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;
    void physicsStep(float dt) override { step(dt); }
    void sceneCleared() override { clear(); }

    void addBody(Body& body);
    void removeBody(Body& body);
    void addVolume(Volume& volume);
    void removeVolume(Volume& volume);
    void addVehicle(Vehicle& vehicle);
    void removeVehicle(Vehicle& vehicle);
    void bodyChanged(Body& body);       // kinematic, drag, gravity, freeze, mass
    void volumeChanged(Volume& volume); // trigger flag

    // One fixed step: world step and contact delivery (the engine has run the step hooks).
    void step(float dt);
    // Delivers a particle hit to the scripts on both sides: the effect's node, and the hit node
    // and its body's node (each hearing the other side).
    void deliverParticleHit(Node& particles, Node& hit);
    // Hits of one step, (effect node, hit node) each, delivered in tree order of the receivers.
    void deliverParticleHits(const std::vector<std::pair<NodeRef, NodeRef>>& hits);
    // Nearest enabled volume along a ray (taps and camera walls).
    Node* raycast(const Vec3& from, const Vec3& direction, float maxDistance, bool includeTriggers, float* distance = nullptr);
    struct RayHit {
        Node* node;        // the node of the volume hit
        float distance;    // metres from the ray's start
        Vec3 point;        // world hit point
    };
    // The same, passing over the volumes of `ignore`: those on it or below it, and those of
    // the body it belongs to.
    std::optional<RayHit> raycastIgnoring(const Vec3& from, const Vec3& direction, float maxDistance, bool includeTriggers, const Node* ignore);
    // Calls the tap hooks of the node's scripts if it is active and has an enabled volume.
    bool tap(Node& node);
    void clear();                       // scene unload

    PhysicsWorld& world() { return *world_; }
    ParticleSystem& particles() { return particles_; }
    Vec3 bodyVelocity(const Body& body) const;
    void setBodyVelocity(Body& body, const Vec3& v);
    float vehicleSpeed(const Vehicle& v) const;
    int vehicleDirection(const Vehicle& v) const;

private:
    using Pair = std::pair<std::uint32_t, std::uint32_t>;   // volume handles, first < second
    struct VolumeEntry {
        Volume* volume;
        NodeRef node;
        Body* body;                    // the body it belongs to (nullptr: a static volume)
        NodeRef bodyNode;
        unsigned stamp, bodyStamp;     // pose stamps of its node and the body's node when last synced
        Vec3 position{0.f};            // the pose last given to the world (body frame or world)
        Quat rotation{1.f, 0.f, 0.f, 0.f};
        Vec3 scale{1.f};
    };
    struct BodyEntry { Body* body; NodeRef node; };
    struct VehicleEntry { Vehicle* vehicle; NodeRef node; float maxSpeed, power, steerAngle; };   // the tuning last given
    struct Event { Node* receiver; Node* other; Pair pair; };
    Body* owningBody(Node& node) const;
    void sanitize(Body& body);          // clamps impossible mass and drag, with one warning each
    void syncIn();
    void syncVolume(std::uint32_t handle, VolumeEntry& e);
    void syncOut();
    void deliverTriggers();
    void deliverCollisions();
    void deliverAreas();
    void rebuildVolumesOf(Body& body);
    // The receivers of a contact (the nodes of both volumes and their bodies' nodes, each once
    // per other node), in tree order of the receiver, then of the other node.
    std::vector<Event> eventsOf(const std::vector<Pair>& pairs);
    bool paired(const Pair& p) const { return volumes_.count(p.first) && volumes_.count(p.second); }

    Engine& engine_;
    std::unique_ptr<PhysicsWorld> world_;
    std::map<std::uint32_t, VolumeEntry> volumes_;
    std::map<std::uint32_t, BodyEntry> bodies_;
    std::map<std::uint32_t, VehicleEntry> vehicles_;
    std::vector<Pair> touching_;       // trigger pairs in contact, sorted
    std::vector<Pair> colliding_;      // solid pairs in contact, sorted
    std::vector<std::pair<const Area2D*, const Area2D*>> areasTouching_;
    ParticleSystem particles_;         // colliding particles, stepped after the contacts
};

// Gives every engine over the registry its physics system.
class Registry;
void registerPhysicsSystem(Registry& registry);

} // namespace gw
