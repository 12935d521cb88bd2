/*
 * Joins the physics components to the physics system and to the registry. A component holds plain
 * settings; enabling it asks the system to take it into the physics world and disabling asks for
 * its removal. A setter stores the new value first and then notifies the system, which reads it
 * back from the component. The registered properties go through the same path when the component
 * has a handle, and otherwise write the field alone, because the system reads the fields on entry.
 * Validation returns an empty string for good values and a message for the first bad one.
 */
#include "platform/physics/physics_components.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"

namespace gw {

namespace {
// Also the order in which frozen axes are stored: both ways of setting the list copy from here, so
// duplicates in the input collapse into one entry.
const std::vector<std::string> kAxes = {"px", "py", "pz", "rx", "ry", "rz"};
}

void Body::onEnable() { engine().system<PhysicsSystem>().addBody(*this); }
void Body::onDisable() { engine().system<PhysicsSystem>().removeBody(*this); }

void Body::setKinematic(bool on) {
    kinematic = on;
    engine().system<PhysicsSystem>().bodyChanged(*this);
}

void Body::setFreezeAll(bool frozen) {
    freeze = frozen ? kAxes : std::vector<std::string>{};
    engine().system<PhysicsSystem>().bodyChanged(*this);
}

void Body::setFreeze(const std::vector<std::string>& axes) {
    // Names that are not in kAxes are dropped here without an error; the registered property
    // throws on them instead.
    freeze.clear();
    for (auto& a : kAxes)   // keep the canonical order px py pz rx ry rz
        if (std::find(axes.begin(), axes.end(), a) != axes.end()) freeze.push_back(a);
    engine().system<PhysicsSystem>().bodyChanged(*this);
}

void Body::setDrag(float d) { drag = d; engine().system<PhysicsSystem>().bodyChanged(*this); }
void Body::setGravity(bool on) { gravity = on; engine().system<PhysicsSystem>().bodyChanged(*this); }
Vec3 Body::velocity() const { return node().engine().system<PhysicsSystem>().bodyVelocity(*this); }
void Body::setVelocity(const Vec3& v) { engine().system<PhysicsSystem>().setBodyVelocity(*this, v); }

std::string Body::validate() const {
    // Negating the comparison makes NaN fail too, since NaN > 0 is false; isfinite then catches
    // infinity.
    if (!(mass > 0) || !std::isfinite(mass)) return "field 'mass': must be above 0, got " + std::to_string(mass);
    if (!(drag >= 0) || !std::isfinite(drag)) return "field 'drag': must not be negative";
    return {};
}

void Volume::onEnable() { engine().system<PhysicsSystem>().addVolume(*this); }
void Volume::onDisable() { engine().system<PhysicsSystem>().removeVolume(*this); }
void Volume::setTrigger(bool on) { trigger = on; engine().system<PhysicsSystem>().volumeChanged(*this); }

std::string BoxVolume::validate() const {
    for (int i = 0; i < 3; ++i)
        if (!(size[i] > 0) || !std::isfinite(size[i])) return "field 'size': every side must be above 0";
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(center[i])) return "field 'center': must be numbers";
    return {};
}

float Vehicle::speed() const { return node().engine().system<PhysicsSystem>().vehicleSpeed(*this); }
int Vehicle::direction() const { return node().engine().system<PhysicsSystem>().vehicleDirection(*this); }
void Vehicle::onEnable() { engine().system<PhysicsSystem>().addVehicle(*this); }
void Vehicle::onDisable() { engine().system<PhysicsSystem>().removeVehicle(*this); }

void registerPhysicsComponents(Registry& r) {
    // The components reach the system through engine().system, so it is registered together with
    // them.
    registerPhysicsSystem(r);
    r.add<Body>("Body")
        .property<float>("mass", [](const Body& b) { return b.mass; }, [](Body& b, const float& v) {
            b.mass = v;
            // Mass has no setter, so the property notifies the system itself. Outside the world
            // the stored value is enough.
            if (b.handle) b.engine().system<PhysicsSystem>().bodyChanged(b);
        })
        .property<bool>("kinematic", [](const Body& b) { return b.kinematic; }, [](Body& b, const bool& v) {
            if (b.handle) b.setKinematic(v); else b.kinematic = v;
        })
        .property<float>("drag", [](const Body& b) { return b.drag; }, [](Body& b, const float& v) {
            if (b.handle) b.setDrag(v); else b.drag = v;
        })
        .property<bool>("gravity", [](const Body& b) { return b.gravity; }, [](Body& b, const bool& v) {
            if (b.handle) b.setGravity(v); else b.gravity = v;
        })
        .property<std::vector<std::string>>("freeze", [](const Body& b) { return b.freeze; }, [](Body& b, const std::vector<std::string>& v) {
            // Every name is checked before anything is stored, so a list with a bad name leaves
            // the old one untouched.
            for (auto& a : v)
                if (std::find(kAxes.begin(), kAxes.end(), a) == kAxes.end()) throw FieldError("unknown axis '" + a + "' (px py pz rx ry rz)");
            if (b.handle) b.setFreeze(v);
            else {
                // Same filter as setFreeze without the notification: {"rz", "px", "px"} is stored
                // as {"px", "rz"}.
                b.freeze.clear();
                for (auto& a : kAxes) if (std::find(v.begin(), v.end(), a) != v.end()) b.freeze.push_back(a);
            }
        });
    r.add<BoxVolume>("BoxVolume")
        .field("center", &BoxVolume::center)
        .field("size", &BoxVolume::size)
        .property<bool>("trigger", [](const BoxVolume& v) { return v.trigger; }, [](BoxVolume& v, const bool& on) {
            // Before the volume enters the world only the field changes; addVolume copies it into
            // the description later.
            if (v.handle) v.setTrigger(on); else v.trigger = on;
        })
        .property<bool>("enabled", [](const BoxVolume& v) { return v.enabled(); }, [](BoxVolume& v, const bool& on) { v.setEnabled(on); });
    r.add<MeshVolume>("MeshVolume")
        .property<bool>("trigger", [](const MeshVolume& v) { return v.trigger; }, [](MeshVolume& v, const bool& on) {
            if (v.handle) v.setTrigger(on); else v.trigger = on;
        })
        .property<bool>("enabled", [](const MeshVolume& v) { return v.enabled(); }, [](MeshVolume& v, const bool& on) { v.setEnabled(on); });
    // The tuning values are plain fields with no notification: syncIn compares them with its own
    // copy each step and passes a change on.
    r.add<Vehicle>("Vehicle")
        .field("playerControl", &Vehicle::playerControl)
        .field("maxSpeed", &Vehicle::maxSpeed)
        .field("power", &Vehicle::power)
        .field("steerAngle", &Vehicle::steerAngle)
        .state("speed", [](const Vehicle& v) { return Json(v.speed()); })
        .state("direction", [](const Vehicle& v) { return Json(v.direction()); })
        .state("throttle", [](const Vehicle& v) { return Json(v.throttle); });
}

} // namespace gw
