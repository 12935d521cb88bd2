#pragma once
// Physics components of nodes. The physics system keeps them in the physics world while their
// node is active in the tree, and keeps node transforms and bodies in sync.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace gw {

class Registry;

// A handle into the physics world; a copied component starts outside the world.
struct PhysicsHandle {
    std::uint32_t value = 0;
    PhysicsHandle() = default;
    PhysicsHandle(std::uint32_t v) : value(v) {}
    PhysicsHandle(const PhysicsHandle&) {}
    PhysicsHandle& operator=(std::uint32_t v) { value = v; return *this; }
    operator std::uint32_t() const { return value; }
};

class Body final : public Component {
public:
    float mass = 1;                    // kg
    bool kinematic = false;            // moved by scripts and tweens, not by forces
    float drag = 0;                    // linear drag: v <- v * max(0, 1 - drag * dt) per step
    bool gravity = true;
    std::vector<std::string> freeze;   // frozen axes: px py pz rx ry rz
    PhysicsHandle handle;              // in the physics world (0 = not in it)

    void setKinematic(bool on);
    void setFreezeAll(bool frozen);    // freeze all axes (and stop), or release all
    void setFreeze(const std::vector<std::string>& axes);
    void setDrag(float d);
    void setGravity(bool on);
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);

    void onEnable() override;
    void onDisable() override;
    std::string validate() const override;
};

class Volume : public Component {
public:
    bool trigger = false;
    PhysicsHandle handle;
    void setTrigger(bool on);
    void onEnable() override;
    void onDisable() override;
};

class BoxVolume : public Volume {
public:
    Vec3 center{0.f};
    Vec3 size{1.f};
    std::string validate() const override;
};

// Convex volume from the node's mesh.
class MeshVolume : public Volume {};

class Vehicle final : public Component {
public:
    bool playerControl = false;        // the player drives it (throttle from "Throttle", steering from "Steer")
    float maxSpeed = 25;               // km/h
    float power = 1;
    float steerAngle = 30;             // degrees
    float throttle = 0;                // the input used this step
    PhysicsHandle handle;

    float speed() const;               // km/h, never negative
    int direction() const;             // +1 forward, -1 reverse, 0 still
    void onEnable() override;
    void onDisable() override;
};

void registerPhysicsComponents(Registry& registry);

} // namespace gw
