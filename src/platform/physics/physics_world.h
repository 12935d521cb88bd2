#pragma once
// The physics world: rigid bodies, collision volumes, triggers, ray picks and vehicles,
// answered in integer handles. It knows nothing of scene nodes; the engine keeps nodes and
// handles in step.
//
// Frames and units: metres, seconds, +Y up, local +Z forward, +X right, gravity (0, -9.81, 0).
// Poses are world poses of nodes. A body's centre of mass is the volume-weighted centre of its
// solid volumes; the pose in and out is always the pose of the body's node.
//
// Every input is made safe before use: non-finite numbers, non-positive sizes or masses and
// unknown handles never reach the solver. Sizes become at least kMinSize, a dynamic body's
// non-positive mass becomes 1, NaN positions 0, bad rotations identity. The caller logs warnings.
// Calls with unknown handles do nothing (getters return zero / leave outputs untouched).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace gw {

class PhysicsWorld {
public:
    using Handle = std::uint32_t;  // 0 = none; bodies, volumes and vehicles share one numbering

    static constexpr float kMinSize = 0.001f;  // smallest extent of a volume, metres
    static constexpr float kTouchDistance = 0.01f;  // volumes this close (or overlapping) are in contact

    struct BodyDesc {
        float mass = 1;                         // kg; a dynamic body with mass <= 0 gets 1
        bool kinematic = false;                 // moved only by setBodyPose; pushes dynamic bodies
        float drag = 0;                         // per second: v <- v * max(0, 1 - drag * dt) each step
        bool gravity = true;                    // world gravity applies
        std::array<bool, 3> freezePosition{};   // world X, Y, Z: no linear motion on that axis
        std::array<bool, 3> freezeRotation{};   // world X, Y, Z: no turning about that axis
    };

    struct VolumeDesc {
        enum class Kind { Box, Hull } kind = Kind::Box;
        glm::vec3 center{0};                    // box: centre in the volume node's local space
        glm::vec3 size{1};                      // box: full size in the volume node's local space
        std::vector<glm::vec3> hullPoints;      // hull: points in the node's local space (convex hull of them;
                                                // made once per point set and scale, then shared)
        bool trigger = false;                   // reports overlaps, never pushes
        // On the body's own node (its chassis), not on a child node (a part or a carried load).
        // A vehicle's wheels stand under the chassis alone, so loads that join or leave the body
        // at run time move its centre of mass but never its wheels.
        bool chassis = false;
    };

    struct VehicleDesc {
        float maxSpeedKmh = 25;                 // the engine stops pushing at this forward speed
        float power = 1;                        // engine strength; 1 = about 5 m/s^2 of acceleration
        float steerAngle = 30;                  // degrees of front-wheel turn at full steer
    };

    PhysicsWorld();
    ~PhysicsWorld();  // removes whatever is still in the world
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Removes every body, volume and vehicle and restarts the handle numbering: what is built
    // afterwards behaves exactly as in a new world. Cheaper than a new world, and hulls already
    // made are kept for the next scene.
    void reset();

    // --- Bodies -----------------------------------------------------------------------------
    Handle addBody(const BodyDesc&, glm::vec3 position, glm::quat rotation);
    // Also removes the body's volumes and vehicle (their handles become unknown).
    void removeBody(Handle);
    // Teleport (velocity kept); for a kinematic body this is its motion over the next step.
    void setBodyPose(Handle, glm::vec3 position, glm::quat rotation);
    void bodyPose(Handle, glm::vec3& position, glm::quat& rotation) const;
    void setKinematic(Handle, bool);  // velocity is zeroed on every switch
    void setMass(Handle, float);
    void setDrag(Handle, float);
    void setGravity(Handle, bool);
    // Freezing an axis also zeroes the current velocity on it.
    void setFreeze(Handle, std::array<bool, 3> position, std::array<bool, 3> rotation);
    glm::vec3 linearVelocity(Handle) const;  // of the centre of mass, m/s
    void setLinearVelocity(Handle, glm::vec3);  // dynamic bodies only; frozen axes stay 0

    // --- Volumes ----------------------------------------------------------------------------
    // body == 0: a static volume; position/rotation = world pose of its node, scale = its world
    //            (lossy) scale.
    // body != 0: the volume belongs to that body; position/rotation = the volume node's pose in
    //            the body node's frame (position in metres, unscaled), scale = the volume node's
    //            world (lossy) scale.
    // Solid volumes of a body make up its collision shape. A body with no solid volume still
    // moves but collides with nothing. Returns 0 when the body is unknown.
    Handle addVolume(Handle body, const VolumeDesc&, glm::vec3 position, glm::quat rotation, glm::vec3 scale);
    void removeVolume(Handle);
    void setVolumePose(Handle, glm::vec3 position, glm::quat rotation, glm::vec3 scale);  // same frame as addVolume; no work when unchanged
    void setVolumeTrigger(Handle, bool);
    Handle bodyOfVolume(Handle volume) const;  // 0 for a static volume or an unknown handle

    // --- Stepping ---------------------------------------------------------------------------
    // Applies drag and vehicle inputs, runs one solver step of dt seconds (dt <= 0 or NaN: no
    // step), then collects the contact pairs below.
    void step(float dt);

    struct Pair {
        Handle a, b;  // volume handles, a < b
        friend bool operator==(const Pair&, const Pair&) = default;
    };
    // After the last step, sorted, no duplicates, never two volumes of the same body.
    // Every pair of touching volumes where at least one is a trigger (static ones included:
    // the caller drops pairs with no body).
    const std::vector<Pair>& triggerOverlaps() const;
    // Pairs of touching solid volumes where at least one belongs to a dynamic body.
    const std::vector<Pair>& solidContacts() const;

    // --- Queries ----------------------------------------------------------------------------
    struct RayHit {
        Handle volume;      // the volume hit
        float distance;     // metres from `from`
        glm::vec3 point;    // world hit point
    };
    // Nearest volume hit along the ray; direction need not be unit length. A volume the ray
    // starts inside is not hit. Bodies without solid volumes are never hit.
    std::optional<RayHit> raycast(glm::vec3 from, glm::vec3 direction, float maxDistance, bool includeTriggers) const;
    // The same, passing over every volume for which skip(volume) is true.
    std::optional<RayHit> raycast(glm::vec3 from, glm::vec3 direction, float maxDistance, bool includeTriggers,
                                  const std::function<bool(Handle)>& skip) const;

    // --- Vehicles ---------------------------------------------------------------------------
    // Four suspended wheels placed from the body's solid shape bounds (front = +Z half), driven
    // by all four, steered by the front pair; wheel rays ignore triggers and the body itself.
    // The wheels follow later changes of the body's shape. One vehicle per body: returns 0 if the
    // body is unknown or already has one. Works while the body is dynamic.
    Handle addVehicle(Handle body, const VehicleDesc&);
    void removeVehicle(Handle);
    void setVehicleDesc(Handle, const VehicleDesc&);
    // throttle -1..1 (negative = reverse), steer -1..1 (positive = right, toward +X).
    // No throttle = brakes.
    void setVehicleInput(Handle, float throttle, float steer);
    float vehicleSpeedKmh(Handle) const;   // |velocity| in km/h, never negative
    int vehicleDirection(Handle) const;    // +1 moving forward (local +Z), -1 reverse, 0 still

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gw
