#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/hull_cache.h"

namespace gw {
namespace {

using Handle = PhysicsWorld::Handle;

// ---------------------------------------------------------------------------------------------
// Tuning
// ---------------------------------------------------------------------------------------------

constexpr float kGravity = 9.81f;
constexpr float kMaxCoordinate = 1.0e5f;   // positions and sizes are clamped to this, metres
constexpr float kMaxSpeed = 1.0e4f;        // velocities are clamped to this, m/s
constexpr float kMinMass = 1.0e-3f;
constexpr float kMaxMass = 1.0e9f;
constexpr float kMaxDrag = 1.0e6f;
constexpr float kMaxStep = 0.1f;           // longest accepted step, seconds
constexpr float kFriction = 0.7f;          // per volume; Bullet multiplies the two sides
constexpr float kAngularDamping = 0.05f;
constexpr float kPlaceholderRadius = 0.05f;
constexpr float kCcdShare = 0.8f;          // swept sphere radius / smallest half extent
constexpr float kWakeMargin = 0.05f;       // bodies this near a removed or moved support wake up

// Vehicle model
constexpr float kDriveAccel = 5.0f;        // m/s^2 per unit of power at full throttle
constexpr float kBrakeDecel = 8.0f;        // m/s^2 of braking with no throttle
constexpr float kTaperBand = 0.15f;        // drive force fades over the last 15 % below max speed
constexpr float kThrottleDeadZone = 0.01f;
constexpr float kStillSpeed = 0.05f;       // m/s below which a vehicle counts as still
constexpr float kRestSag = 0.3f;           // share of the suspension travel used by the standing load
constexpr float kDampingCompression = 0.9f;  // times sqrt(stiffness)
constexpr float kDampingRelaxation = 0.6f;
constexpr float kWheelFrictionSlip = 1.5f;
constexpr float kRollInfluence = 0.05f;
constexpr float kMaxWheelLoad = 8.0f;      // a wheel carries at most this many times the body's weight
constexpr float kMaxSteerAngle = 80.0f;
constexpr float kMaxVehicleSpeedKmh = 500.0f;
constexpr float kMaxPower = 100.0f;

// Collision groups. Static volumes and kinematic bodies never pair with each other; triggers pair
// with everything; the query bit lets rays see an object.
constexpr int kGroupDynamic = 1 << 0;
constexpr int kGroupFixed = 1 << 1;
constexpr int kGroupTrigger = 1 << 2;
constexpr int kGroupQuery = 1 << 3;
constexpr int kMaskDynamic = kGroupDynamic | kGroupFixed | kGroupTrigger | kGroupQuery;
constexpr int kMaskFixed = kGroupDynamic | kGroupTrigger | kGroupQuery;
constexpr int kMaskTrigger = kGroupDynamic | kGroupFixed | kGroupTrigger | kGroupQuery;

// What a collision object's user pointer points at.
enum class ObjectKind : int { Volume = 1, Body = 2 };

// ---------------------------------------------------------------------------------------------
// Conversions and input sanitising
// ---------------------------------------------------------------------------------------------

btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
btVector3 axisFlags(std::array<bool, 3> off) {  // 0 on the flagged axes, 1 elsewhere
    return {off[0] ? 0.0f : 1.0f, off[1] ? 0.0f : 1.0f, off[2] ? 0.0f : 1.0f};
}
btTransform translation(const btVector3& offset) { return btTransform(btQuaternion::getIdentity(), offset); }

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }
float clampedOr(float value, float fallback, float lo, float hi) {
    return std::clamp(finiteOr(value, fallback), lo, hi);
}

glm::vec3 safePosition(glm::vec3 p) {
    for (int i = 0; i < 3; ++i) p[i] = clampedOr(p[i], 0.0f, -kMaxCoordinate, kMaxCoordinate);
    return p;
}

glm::quat safeRotation(glm::quat q) {
    const bool finite = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    if (!finite) return glm::quat(1, 0, 0, 0);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(length > 1.0e-6f) || !std::isfinite(length)) return glm::quat(1, 0, 0, 0);
    return glm::quat(q.w / length, q.x / length, q.y / length, q.z / length);
}

// Scale keeps its sign (a mirrored hull stays mirrored); zero is handled by the size floor.
glm::vec3 safeScale(glm::vec3 s) {
    for (int i = 0; i < 3; ++i) s[i] = clampedOr(s[i], 1.0f, -kMaxCoordinate, kMaxCoordinate);
    return s;
}

glm::vec3 safeSize(glm::vec3 s) {
    for (int i = 0; i < 3; ++i) s[i] = (std::isfinite(s[i]) && s[i] > PhysicsWorld::kMinSize) ? std::min(s[i], kMaxCoordinate) : PhysicsWorld::kMinSize;
    return s;
}

glm::vec3 safeVelocity(glm::vec3 v) {
    for (int i = 0; i < 3; ++i) v[i] = clampedOr(v[i], 0.0f, -kMaxSpeed, kMaxSpeed);
    return v;
}

float safeMass(float mass) {
    return (std::isfinite(mass) && mass > 0.0f) ? std::clamp(mass, kMinMass, kMaxMass) : 1.0f;
}
float safeDrag(float drag) { return (std::isfinite(drag) && drag > 0.0f) ? std::min(drag, kMaxDrag) : 0.0f; }
float safeUnit(float x) { return clampedOr(x, 0.0f, -1.0f, 1.0f); }

PhysicsWorld::BodyDesc safeBodyDesc(PhysicsWorld::BodyDesc desc) {
    desc.mass = safeMass(desc.mass);
    desc.drag = safeDrag(desc.drag);
    return desc;
}

PhysicsWorld::VehicleDesc safeVehicleDesc(PhysicsWorld::VehicleDesc desc) {
    desc.maxSpeedKmh = clampedOr(desc.maxSpeedKmh, 0.0f, 0.0f, kMaxVehicleSpeedKmh);
    desc.power = clampedOr(desc.power, 0.0f, 0.0f, kMaxPower);
    desc.steerAngle = clampedOr(desc.steerAngle, 0.0f, 0.0f, kMaxSteerAngle);
    return desc;
}

bool finiteVector(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool finiteTransform(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    return finiteVector(t.getOrigin()) && finiteVector(m[0]) && finiteVector(m[1]) && finiteVector(m[2]);
}
// Equal up to the rounding of the centre-of-mass offset, so that writing back a pose just read is no teleport.
bool samePose(const btTransform& a, const btTransform& b) {
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    const btScalar rotationDelta = std::max({std::abs(qa.x() - qb.x()), std::abs(qa.y() - qb.y()), std::abs(qa.z() - qb.z()),
                                             std::abs(qa.w() - qb.w())});
    return a.getOrigin().distance2(b.getOrigin()) < btScalar(1.0e-12) && rotationDelta < btScalar(1.0e-7);
}

// ---------------------------------------------------------------------------------------------
// Volume shapes
// ---------------------------------------------------------------------------------------------

// A volume's collision shape with its node scale baked in.
struct VolumeShape {
    std::shared_ptr<btCollisionShape> shape;            // hulls are shared through the hull cache
    btTransform offset = btTransform::getIdentity();  // shape frame in the volume node's frame
    btVector3 centroid{0, 0, 0};                        // shape centre in the shape frame
    btScalar weight = 0;                                // its volume, for the centre of mass
};

VolumeShape makeBoxShape(const PhysicsWorld::VolumeDesc& desc, glm::vec3 scale) {
    VolumeShape result;
    btVector3 half;
    for (int i = 0; i < 3; ++i)
        half[i] = std::max(std::abs(desc.size[i] * scale[i]) * 0.5f, PhysicsWorld::kMinSize * 0.5f);
    result.shape = std::make_shared<btBoxShape>(half);
    result.offset = translation(toBt(safePosition(desc.center * scale)));
    result.weight = 8.0f * half.x() * half.y() * half.z();
    return result;
}

VolumeShape makeHullShape(const PhysicsWorld::VolumeDesc& desc, glm::vec3 scale, HullCache& hulls) {
    const std::shared_ptr<const ConvexHull> hull = hulls.hull(desc.hullPoints, scale, PhysicsWorld::kMinSize);
    VolumeShape result;
    result.shape = hull->shape;
    result.centroid = hull->centroid;
    result.weight = hull->weight;
    return result;
}

VolumeShape makeVolumeShape(const PhysicsWorld::VolumeDesc& desc, glm::vec3 scale, HullCache& hulls) {
    return desc.kind == PhysicsWorld::VolumeDesc::Kind::Hull ? makeHullShape(desc, scale, hulls) : makeBoxShape(desc, scale);
}

// Inertia of a box the size of the shape's bounds, as Bullet gives compounds and hulls (without
// the second margin hulls add), so that a body keeps its inertia whether it collides with its
// one shape or with a compound of several.
btVector3 boundsInertia(const btCollisionShape& shape, btScalar mass) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    const btScalar x2 = size.x() * size.x(), y2 = size.y() * size.y(), z2 = size.z() * size.z();
    return btVector3(y2 + z2, x2 + z2, x2 + y2) * (mass / btScalar(12.0));
}

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

struct BodyRecord;

struct VolumeRecord {
    Handle handle = 0;
    BodyRecord* body = nullptr;                     // owner, null for a static volume
    PhysicsWorld::VolumeDesc desc;                  // sanitised
    glm::vec3 position{0};                          // as given to addVolume / setVolumePose
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    VolumeShape shape;
    std::unique_ptr<btCollisionObject> object;      // own object (static volume or trigger); null inside a body's shape

    // Shape frame in the pose frame (world for static volumes, the body node for body volumes).
    btTransform localTransform() const { return btTransform(toBt(rotation), toBt(position)) * shape.offset; }
    bool ownsObject() const { return body == nullptr || desc.trigger; }
};

class WheelRaycaster;

struct VehicleRecord {
    Handle handle = 0;
    BodyRecord* body = nullptr;
    PhysicsWorld::VehicleDesc desc;                 // sanitised
    float throttle = 0;                             // -1..1
    float steer = 0;                                // -1..1
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> model;
};

struct BodyRecord {
    Handle handle = 0;
    PhysicsWorld::BodyDesc desc;                    // sanitised
    std::unique_ptr<btRigidBody> rigid;             // its transform is the centre-of-mass frame
    // Solid volumes; null when there are none or when the only solid volume is unturned and
    // centred on the body's node: then the body collides with that volume's shape directly.
    std::unique_ptr<btCompoundShape> compound;
    std::vector<VolumeRecord*> volumes;             // every volume of the body, in the order added
    std::vector<VolumeRecord*> children;            // compound child index -> solid volume
    btVector3 com{0, 0, 0};                         // centre of mass in the node frame
    VehicleRecord* vehicle = nullptr;
    btScalar ccdRadius = 0;                         // swept sphere for fast motion; 0 = none
    btTransform before = btTransform::getIdentity();  // centre-of-mass frame at the start of the step

    bool dynamic() const { return !desc.kinematic; }
    bool hasShape() const { return !children.empty(); }
    btCollisionShape* solidShape() const { return compound ? compound.get() : children.front()->shape.shape.get(); }
    btTransform nodeTransform() const { return rigid->getWorldTransform() * translation(-com); }
};

// ---------------------------------------------------------------------------------------------
// Bullet helpers
// ---------------------------------------------------------------------------------------------

// Gives access to the predictive (speculative) manifolds, which are not real contacts.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    bool isPredictive(const btPersistentManifold* manifold) const {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            if (m_predictiveManifolds[i] == manifold) return true;
        return false;
    }
    // Drops the speculative manifolds of the last step (they go at the start of the next step).
    void dropPredictiveManifolds() { releasePredictiveContacts(); }
};

// Nearest ray hit that remembers which compound child was hit.
struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
    NearestRay(const btVector3& from, const btVector3& to, int mask, const btCollisionObject* skip,
               const std::function<bool(PhysicsWorld::Handle)>* skipVolume = nullptr)
        : ClosestRayResultCallback(from, to), skip_(skip), skipVolume_(skipVolume) {
        m_collisionFilterGroup = kGroupQuery;
        m_collisionFilterMask = mask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != skip_ && ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;
    int childIndex = -1;

private:
    const btCollisionObject* skip_;
    const std::function<bool(PhysicsWorld::Handle)>* skipVolume_;
};

// Sphere sweep of a fast body: the first solid surface it moves into.
struct FastMotionSweep : btCollisionWorld::ClosestConvexResultCallback {
    FastMotionSweep(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestConvexResultCallback(from, to), self_(self) {
        m_collisionFilterGroup = kGroupDynamic;
        m_collisionFilterMask = kGroupDynamic | kGroupFixed;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self_ && ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (!result.m_hitCollisionObject->hasContactResponse()) return 1;
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= 0) return 1;  // moving away from it
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const btCollisionObject* self_;
};

// Wheel rays: solid volumes only, never the vehicle's own body.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(const btCollisionWorld& world, const btCollisionObject& chassis) : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        NearestRay ray(from, to, kGroupDynamic | kGroupFixed, &chassis_);
        world_.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        const btScalar length = ray.m_hitNormalWorld.length();
        result.m_hitNormalInWorld = length > 1.0e-6f ? ray.m_hitNormalWorld / length : btVector3(0, 1, 0);
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    const btCollisionWorld& world_;
    const btCollisionObject& chassis_;
};

// Which volume a collision object (and compound child index) stands for.
struct ObjectSide {
    const VolumeRecord* volume = nullptr;  // own object of a volume
    const BodyRecord* body = nullptr;      // a body's rigid body

    static ObjectSide of(const btCollisionObject* object) {
        ObjectSide side;
        if (object->getUserIndex() == int(ObjectKind::Volume)) side.volume = static_cast<const VolumeRecord*>(object->getUserPointer());
        if (object->getUserIndex() == int(ObjectKind::Body)) side.body = static_cast<const BodyRecord*>(object->getUserPointer());
        return side;
    }
    Handle volumeAt(int childIndex) const {
        if (volume) return volume->handle;
        if (!body || body->children.empty()) return 0;
        if (childIndex >= 0 && std::size_t(childIndex) < body->children.size()) return body->children[std::size_t(childIndex)]->handle;
        return body->children.size() == 1 ? body->children.front()->handle : 0;
    }
    const BodyRecord* owner() const { return volume ? volume->body : body; }
    bool trigger() const { return volume && volume->desc.trigger; }
    bool singleVolume() const { return volume || (body && body->children.size() == 1); }
    bool dynamicBody() const { return body && body->dynamic(); }
};

btScalar NearestRay::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    if (skipVolume_ && *skipVolume_ && (*skipVolume_)(ObjectSide::of(result.m_collisionObject).volumeAt(child)))
        return m_closestHitFraction;   // passed over: the nearest hit so far stands
    childIndex = child;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

// Narrow phase of a pair with the body's object first, whatever the broadphase order. A
// compound always puts its parts first; so a body's contacts come out the same way whether it
// collides with its one shape or with a compound of several.
void bodyFirstNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* first = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* second = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool swap = second->getUserIndex() == int(ObjectKind::Body) && first->getUserIndex() != int(ObjectKind::Body);
    if (!swap) return btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    btBroadphasePair swapped(pair);
    swapped.m_pProxy0 = pair.m_pProxy1;
    swapped.m_pProxy1 = pair.m_pProxy0;
    btCollisionDispatcher::defaultNearCallback(swapped, dispatcher, info);
    pair.m_algorithm = swapped.m_algorithm;
}

// --- Pairs without a body ---------------------------------------------------------------------
//
// A static trigger against a static volume (or another static trigger) concerns no solver and,
// with no body on either side, no script: all the world reports of it is whether the two touch.
// Such pairs are found when a static trigger is placed, and a trigger zone sunk into a hull would
// cost a full penetration-depth search just to learn the depth of an overlap nobody reads.
// Their narrow phase runs the same separating-distance search as any pair, but an overlap
// ends there with a nominal depth. The pair keeps Bullet's convex algorithm (only its depth
// solver differs), so its manifold comes and goes at the same moments as any pair's and the
// order of the other manifolds, which the solver follows, is untouched.

bool belongsToBody(const btCollisionObject* object) {
    if (object->getUserIndex() == int(ObjectKind::Body)) return true;
    return object->getUserIndex() == int(ObjectKind::Volume) && static_cast<const VolumeRecord*>(object->getUserPointer())->body;
}

// Overlap found: reported as a penetration of kOverlapDepth, wherever and however deep it is.
class NominalDepth final : public btConvexPenetrationDepthSolver {
public:
    static constexpr btScalar kOverlapDepth = 0.001f;
    bool calcPenDepth(btSimplexSolverInterface&, const btConvexShape*, const btConvexShape*, const btTransform&, const btTransform& transB,
                      btVector3& v, btVector3& pa, btVector3& pb, btIDebugDraw*) override {
        v = btVector3(0, 1, 0);
        pb = transB.getOrigin();
        pa = pb + v * kOverlapDepth;
        return true;
    }
};

// Hands pairs with no body to `bodiless`, all others to the configuration's usual algorithm.
class BodilessPairCreateFunc final : public btCollisionAlgorithmCreateFunc {
public:
    BodilessPairCreateFunc(btCollisionAlgorithmCreateFunc* usual, btCollisionAlgorithmCreateFunc* bodiless) : usual_(usual), bodiless_(bodiless) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        const bool bodiless = !belongsToBody(a->getCollisionObject()) && !belongsToBody(b->getCollisionObject());
        return (bodiless ? bodiless_ : usual_)->CreateCollisionAlgorithm(info, a, b);
    }

private:
    btCollisionAlgorithmCreateFunc* usual_;
    btCollisionAlgorithmCreateFunc* bodiless_;
};

// Static volumes are boxes and hulls; box against box has no depth search to spare.
class BodilessPairs {
public:
    BodilessPairs(btDefaultCollisionConfiguration& config, btCollisionDispatcher& dispatcher) {
        for (const auto& [a, b] : kShapePairs) {
            funcs_.push_back(std::make_unique<BodilessPairCreateFunc>(config.getCollisionAlgorithmCreateFunc(a, b), &convex_));
            dispatcher.registerCollisionCreateFunc(a, b, funcs_.back().get());
        }
    }

private:
    static constexpr std::pair<int, int> kShapePairs[] = {{BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE},
                                                          {CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                                                          {CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE}};
    NominalDepth depth_;
    btConvexConvexAlgorithm::CreateFunc convex_{&depth_};
    std::vector<std::unique_ptr<BodilessPairCreateFunc>> funcs_;
};

void sortUnique(std::vector<PhysicsWorld::Pair>& pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const PhysicsWorld::Pair& l, const PhysicsWorld::Pair& r) {
        return l.a != r.a ? l.a < r.a : l.b < r.b;
    });
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

} // namespace

// =============================================================================================
// Impl
// =============================================================================================

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    BodilessPairs bodilessPairs{config, dispatcher};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape placeholder{kPlaceholderRadius};  // shape of a body without solid volumes; collides with nothing
    HullCache hulls;                                // kept across resets: a mesh's hull is made once

    std::map<Handle, std::unique_ptr<BodyRecord>> bodies;
    std::map<Handle, std::unique_ptr<VolumeRecord>> volumes;
    std::map<Handle, std::unique_ptr<VehicleRecord>> vehicles;
    Handle nextHandle = 1;
    std::vector<Pair> triggerPairs;
    std::vector<Pair> solidPairs;
    // Static triggers placed or moved since the last step. They are awake for one step to find
    // what they overlap, then sleep: a pair with nothing awake on either side keeps the contacts
    // it had, so a static zone over static solids or sleeping bodies costs no narrow phase.
    // (Static solids always sleep in Bullet; when one is placed or moved, every static trigger
    // wakes for the next step.)
    std::vector<Handle> placedStaticTriggers;
    bool staticSolidsChanged = false;

    Impl() {
        world.setGravity(btVector3(0, -kGravity, 0));
        dispatcher.setNearCallback(bodyFirstNearCallback);
        world.setForceUpdateAllAabbs(false);
    }
    ~Impl() {
        while (!vehicles.empty()) removeVehicle(*vehicles.begin()->second);
        while (!bodies.empty()) removeBody(*bodies.begin()->second);
        for (auto& entry : volumes) removeOwnObject(*entry.second);
    }

    // Everything out of the world, and Bullet's broadphase, pair cache and solver back to their
    // first state, so that what is built next runs exactly as it would in a new world. Shapes
    // made once (the hulls) stay.
    void reset() {
        for (auto& entry : vehicles) entry.second->body->vehicle = nullptr;
        vehicles.clear();
        for (auto& entry : volumes)
            if (entry.second->object) world.removeCollisionObject(entry.second->object.get());
        for (auto& entry : bodies) world.removeRigidBody(entry.second->rigid.get());
        volumes.clear();
        bodies.clear();
        world.dropPredictiveManifolds();
        broadphase.resetPool(&dispatcher);
        solver.reset();
        nextHandle = 1;
        triggerPairs.clear();
        solidPairs.clear();
        placedStaticTriggers.clear();
        staticSolidsChanged = false;
    }

    template <class T>
    static T* find(const std::map<Handle, std::unique_ptr<T>>& records, Handle handle) {
        const auto it = records.find(handle);
        return it == records.end() ? nullptr : it->second.get();
    }

    // --- Bodies in the world -------------------------------------------------------------------

    void addBodyToWorld(BodyRecord& b) {
        btRigidBody& rigid = *b.rigid;
        rigid.setCollisionShape(b.hasShape() ? b.solidShape() : &placeholder);
        int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.desc.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rigid.setCollisionFlags(flags);
        applyMass(b);
        applyFreeze(b);
        applyCcd(b);
        rigid.forceActivationState(b.desc.kinematic || b.vehicle ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        rigid.setDeactivationTime(0);
        const int group = !b.hasShape() ? 0 : b.desc.kinematic ? kGroupFixed : kGroupDynamic;
        const int mask = !b.hasShape() ? 0 : b.desc.kinematic ? kMaskFixed : kMaskDynamic;
        world.addRigidBody(&rigid, group, mask);
    }

    // Mass, inertia and gravity; world gravity is switched off per body before it enters the world.
    void applyMass(BodyRecord& b) {
        btRigidBody& rigid = *b.rigid;
        if (b.desc.kinematic) {
            rigid.setMassProps(0, btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.hasShape())
                inertia = boundsInertia(*b.solidShape(), b.desc.mass);
            else
                placeholder.calculateLocalInertia(b.desc.mass, inertia);
            for (int i = 0; i < 3; ++i) inertia[i] = std::isfinite(inertia[i]) ? std::max(inertia[i], btScalar(1.0e-9)) : btScalar(1);
            rigid.setMassProps(b.desc.mass, inertia);
        }
        const bool gravity = b.desc.gravity && !b.desc.kinematic;
        int flags = rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!gravity) flags |= BT_DISABLE_WORLD_GRAVITY;
        rigid.setFlags(flags);
        rigid.setGravity(gravity ? btVector3(0, -kGravity, 0) : btVector3(0, 0, 0));
        rigid.updateInertiaTensor();
    }

    void applyFreeze(BodyRecord& b) {
        btRigidBody& rigid = *b.rigid;
        const btVector3 linear = axisFlags(b.desc.freezePosition), angular = axisFlags(b.desc.freezeRotation);
        rigid.setLinearFactor(linear);
        rigid.setAngularFactor(angular);
        rigid.setLinearVelocity(rigid.getLinearVelocity() * linear);
        rigid.setAngularVelocity(rigid.getAngularVelocity() * angular);
        // The implicit gyroscopic term ignores the angular factor; leave it out for frozen rotation.
        int flags = rigid.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        if (angular != btVector3(1, 1, 1)) flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        rigid.setFlags(flags);
    }

    // Size of the sphere that guards fast motion (Bullet's own continuous collision skips
    // compound shapes, so clampFastMotion does it for every body alike).
    void applyCcd(BodyRecord& b) {
        b.ccdRadius = 0;
        if (!b.hasShape()) return;
        btVector3 lo, hi;
        b.solidShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        b.ccdRadius = std::max(std::min({half.x(), half.y(), half.z()}), PhysicsWorld::kMinSize * 0.5f) * kCcdShare;
    }

    // A dynamic body that moved more than its smallest half size in the step is put back where
    // its guard sphere first meets a solid surface and loses its speed into that surface (the
    // sweep stops a little early, so it settles through ordinary contact from there).
    void clampFastMotion(BodyRecord& b) {
        btRigidBody& rigid = *b.rigid;
        if (!b.dynamic() || b.ccdRadius <= 0 || !rigid.isActive()) return;
        const btVector3 from = b.before.getOrigin(), to = rigid.getWorldTransform().getOrigin();
        const btScalar threshold = b.ccdRadius / kCcdShare;
        if ((to - from).length2() <= threshold * threshold) return;
        btSphereShape probe(b.ccdRadius);
        FastMotionSweep sweep(from, to, &rigid);
        world.convexSweepTest(&probe, translation(from), translation(to), sweep);
        if (!sweep.hasHit() || !(sweep.m_closestHitFraction < 1)) return;
        btTransform clamped = rigid.getWorldTransform();
        clamped.setOrigin(from.lerp(to, sweep.m_closestHitFraction));
        rigid.setWorldTransform(clamped);
        rigid.setInterpolationWorldTransform(clamped);
        const btVector3 normal = sweep.m_hitNormalWorld.length2() > 0 ? sweep.m_hitNormalWorld.normalized() : btVector3(0, 0, 0);
        const btScalar into = rigid.getLinearVelocity().dot(normal);
        if (into < 0) rigid.setLinearVelocity(rigid.getLinearVelocity() - normal * into);
        world.updateSingleAabb(&rigid);
    }

    // A body of one solid volume, unturned on the body's node and centred in its shape (boxes,
    // hulls of symmetric meshes), collides with that volume's shape.
    static bool collidesDirectly(const BodyRecord& b) {
        if (b.children.size() != 1) return false;
        const VolumeRecord& only = *b.children.front();
        return only.rotation == glm::quat(1, 0, 0, 0) && only.shape.centroid == btVector3(0, 0, 0);
    }

    // Places the compound children around the centre of mass and the body so that its node keeps `node`.
    void arrangeBody(BodyRecord& b, const btTransform& node) {
        btRigidBody& rigid = *b.rigid;
        const btVector3 oldCentre = rigid.getCenterOfMassPosition();
        if (b.children.size() == 1) {
            b.com = b.children.front()->localTransform() * b.children.front()->shape.centroid;
        } else {
            btVector3 com(0, 0, 0);
            btScalar total = 0;
            for (const VolumeRecord* child : b.children) {
                com += (child->localTransform() * child->shape.centroid) * child->shape.weight;
                total += child->shape.weight;
            }
            b.com = total > 0 && finiteVector(com / total) ? com / total : btVector3(0, 0, 0);
        }
        if (!finiteVector(b.com)) b.com = btVector3(0, 0, 0);
        if (b.compound)
            for (std::size_t i = 0; i < b.children.size(); ++i)
                b.compound->updateChildTransform(int(i), translation(-b.com) * b.children[i]->localTransform(), i + 1 == b.children.size());

        const btTransform centre = node * translation(b.com);
        rigid.setWorldTransform(centre);
        rigid.setInterpolationWorldTransform(centre);
        if (b.dynamic()) {
            const btVector3 shift = centre.getOrigin() - oldCentre;
            rigid.setLinearVelocity(rigid.getLinearVelocity() + rigid.getAngularVelocity().cross(shift));
        } else {
            rigid.setLinearVelocity(btVector3(0, 0, 0));
            rigid.setAngularVelocity(btVector3(0, 0, 0));
        }
        rigid.setInterpolationLinearVelocity(rigid.getLinearVelocity());
        rigid.setInterpolationAngularVelocity(rigid.getAngularVelocity());
    }

    // The solid volumes changed: a new shape, a fresh entry in the world.
    void rebuildBody(BodyRecord& b) {
        const btTransform node = b.nodeTransform();
        world.removeRigidBody(b.rigid.get());
        b.children.clear();
        for (VolumeRecord* v : b.volumes)
            if (!v->desc.trigger) b.children.push_back(v);
        b.rigid->setCollisionShape(&placeholder);
        b.compound.reset();
        if (!b.children.empty() && !collidesDirectly(b)) {
            b.compound = std::make_unique<btCompoundShape>(true, int(b.children.size()));
            for (VolumeRecord* child : b.children) b.compound->addChildShape(child->localTransform(), child->shape.shape.get());
        }
        arrangeBody(b, node);
        addBodyToWorld(b);
        afterBodyShapeChange(b);
    }

    // A solid volume of the body moved: same shape, children and centre of mass updated (a
    // volume turned on or off its body's axes changes between shape and compound).
    void relayoutBody(BodyRecord& b) {
        if (collidesDirectly(b) == bool(b.compound)) return rebuildBody(b);
        arrangeBody(b, b.nodeTransform());
        applyMass(b);
        applyCcd(b);
        world.updateSingleAabb(b.rigid.get());
        afterBodyShapeChange(b);
    }

    void afterBodyShapeChange(BodyRecord& b) {
        if (b.dynamic()) b.rigid->activate(true);
        syncTriggers(b);
        if (b.vehicle) layoutWheels(*b.vehicle);
        wakeBodiesNear(*b.rigid);
    }

    void placeBody(BodyRecord& b, const btTransform& node) {
        btRigidBody& rigid = *b.rigid;
        const btTransform centre = node * translation(b.com);
        rigid.setWorldTransform(centre);
        if (b.dynamic()) {
            rigid.setInterpolationWorldTransform(centre);
            rigid.activate(true);
        }
        world.updateSingleAabb(&rigid);
        syncTriggers(b);
    }

    void removeBody(BodyRecord& b) {
        if (b.vehicle) removeVehicle(*b.vehicle);
        world.removeRigidBody(b.rigid.get());
        wakeBodiesNear(*b.rigid);
        for (VolumeRecord* v : b.volumes) removeOwnObject(*v);
        b.rigid->setCollisionShape(&placeholder);
        b.compound.reset();
        b.children.clear();
        for (VolumeRecord* v : b.volumes) volumes.erase(v->handle);
        b.volumes.clear();
        bodies.erase(b.handle);
    }

    void wakeBodiesNear(const btCollisionObject& object) {
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        wakeBodiesNear(lo, hi);
    }

    void wakeBodiesNear(btVector3 lo, btVector3 hi) {
        const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
        lo -= margin;
        hi += margin;
        for (auto& entry : bodies) {
            BodyRecord& b = *entry.second;
            if (!b.dynamic() || b.rigid->isActive()) continue;
            btVector3 bodyLo, bodyHi;
            b.rigid->getAabb(bodyLo, bodyHi);
            if (TestAabbAgainstAabb2(lo, hi, bodyLo, bodyHi)) b.rigid->activate(true);
        }
    }

    // --- Volumes ---------------------------------------------------------------------------------

    btTransform ownObjectTransform(const VolumeRecord& v) const {
        return v.body ? v.body->nodeTransform() * v.localTransform() : v.localTransform();
    }

    // Static solids are fixed rigid bodies (vehicle wheels need one to stand on); triggers are
    // plain objects that never sleep and pair with every group.
    void addOwnObject(VolumeRecord& v) {
        const btTransform transform = ownObjectTransform(v);
        if (v.desc.trigger) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            object->forceActivationState(DISABLE_DEACTIVATION);
            if (v.body) object->setIgnoreCollisionCheck(v.body->rigid.get(), true);
            v.object = std::move(object);
        } else {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, v.shape.shape.get());
            info.m_friction = kFriction;
            v.object = std::make_unique<btRigidBody>(info);
        }
        if (!v.body && v.desc.trigger) placedStaticTriggers.push_back(v.handle);
        if (!v.body && !v.desc.trigger) staticSolidsChanged = true;
        v.object->setCollisionShape(v.shape.shape.get());
        v.object->setWorldTransform(transform);
        v.object->setUserIndex(int(ObjectKind::Volume));
        v.object->setUserPointer(&v);
        if (btRigidBody* rigid = btRigidBody::upcast(v.object.get()))
            world.addRigidBody(rigid, kGroupFixed, kMaskFixed);
        else
            world.addCollisionObject(v.object.get(), kGroupTrigger, kMaskTrigger);
    }

    void removeOwnObject(VolumeRecord& v) {
        if (!v.object) return;
        world.removeCollisionObject(v.object.get());
        if (!v.desc.trigger) wakeBodiesNear(*v.object);
        v.object.reset();
    }

    void syncTriggers(BodyRecord& b) {
        const btTransform node = b.nodeTransform();
        for (VolumeRecord* v : b.volumes) {
            if (!v->object) continue;
            v->object->setWorldTransform(node * v->localTransform());
            world.updateSingleAabb(v->object.get());
        }
    }

    // Puts a volume's (new) shape into the world: its own object or its body's compound.
    void attachVolume(VolumeRecord& v) {
        if (v.ownsObject()) addOwnObject(v);
        if (v.body && !v.desc.trigger) rebuildBody(*v.body);
    }

    void moveOwnObject(VolumeRecord& v) {
        if (v.desc.trigger && !v.body) {
            v.object->forceActivationState(DISABLE_DEACTIVATION);
            placedStaticTriggers.push_back(v.handle);
        } else if (!v.body) {
            staticSolidsChanged = true;
        }
        btVector3 oldLo = v.object->getBroadphaseHandle()->m_aabbMin, oldHi = v.object->getBroadphaseHandle()->m_aabbMax;
        v.object->setWorldTransform(ownObjectTransform(v));
        world.updateSingleAabb(v.object.get());
        if (!v.desc.trigger) {
            wakeBodiesNear(oldLo, oldHi);
            wakeBodiesNear(*v.object);
        }
    }

    // --- Vehicles --------------------------------------------------------------------------------

    // Bounds of the body's chassis in its node frame: its solid volumes on the body's own node,
    // else (a body made of child volumes only) all its solid volumes; false when it has none.
    static bool chassisBounds(const BodyRecord& b, btVector3& lo, btVector3& hi) {
        bool any = false;
        for (const bool chassisOnly : {true, false}) {
            for (const VolumeRecord* v : b.children) {
                if (chassisOnly && !v->desc.chassis) continue;
                btVector3 vlo, vhi;
                v->shape.shape->getAabb(v->localTransform(), vlo, vhi);
                if (!any) lo = vlo, hi = vhi;
                else lo.setMin(vlo), hi.setMax(vhi);
                any = true;
            }
            if (any) return true;
        }
        return false;
    }

    // Four wheels under the corners of the chassis's bounds, sized from them. The layout is made
    // in the node frame and placed around the current centre of mass, so a load that joins or
    // leaves the body (and moves the centre of mass) leaves the wheels where they are on the chassis.
    void layoutWheels(VehicleRecord& v) {
        const BodyRecord& b = *v.body;
        btVector3 lo(-kPlaceholderRadius, -kPlaceholderRadius, -kPlaceholderRadius), hi = -lo;
        if (chassisBounds(b, lo, hi)) {
            lo -= b.com;
            hi -= b.com;
        }
        const btVector3 extent = hi - lo, middle = (hi + lo) * 0.5f;
        const btScalar radius = std::clamp(std::min(0.35f * extent.y(), 0.15f * extent.z()), 0.05f, 1.5f);
        const btScalar rest = 0.6f * radius;
        const btScalar halfTrack = std::max(extent.x() * 0.5f - radius * 0.5f, extent.x() * 0.125f);
        const btScalar halfBase = std::max(extent.z() * 0.5f - radius * 1.2f, extent.z() * 0.125f);
        const btScalar stiffness = kGravity / (4.0f * kRestSag * rest);
        const btScalar y = lo.y() + radius * 0.5f;

        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = stiffness;
        tuning.m_suspensionCompression = kDampingCompression * std::sqrt(stiffness);
        tuning.m_suspensionDamping = kDampingRelaxation * std::sqrt(stiffness);
        tuning.m_maxSuspensionTravelCm = rest * 90.0f;
        tuning.m_frictionSlip = kWheelFrictionSlip;
        tuning.m_maxSuspensionForce = b.desc.mass * kGravity * kMaxWheelLoad;

        const btVector3 corners[4] = {
            {middle.x() - halfTrack, y, middle.z() + halfBase},  // front left
            {middle.x() + halfTrack, y, middle.z() + halfBase},  // front right
            {middle.x() - halfTrack, y, middle.z() - halfBase},  // rear left
            {middle.x() + halfTrack, y, middle.z() - halfBase},  // rear right
        };
        btRaycastVehicle& model = *v.model;
        for (int i = 0; i < 4; ++i) {
            if (model.getNumWheels() <= i)
                model.addWheel(corners[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), rest, radius, tuning, i < 2);
            btWheelInfo& wheel = model.getWheelInfo(i);
            wheel.m_chassisConnectionPointCS = corners[i];
            wheel.m_suspensionRestLength1 = rest;
            wheel.m_wheelsRadius = radius;
            wheel.m_suspensionStiffness = tuning.m_suspensionStiffness;
            wheel.m_wheelsDampingCompression = tuning.m_suspensionCompression;
            wheel.m_wheelsDampingRelaxation = tuning.m_suspensionDamping;
            wheel.m_maxSuspensionTravelCm = tuning.m_maxSuspensionTravelCm;
            wheel.m_frictionSlip = tuning.m_frictionSlip;
            wheel.m_rollInfluence = kRollInfluence;
        }
    }

    // Inputs to wheel forces, then the wheels' suspension and friction impulses. Runs before the
    // solver step (after drag), so the impulses and gravity meet in the same step; the engine
    // force is damped by drag like the velocity it would produce.
    void driveVehicle(VehicleRecord& v, float dt) {
        const BodyRecord& b = *v.body;
        if (!b.dynamic()) return;
        const btRigidBody& rigid = *b.rigid;
        const btVector3 forward = rigid.getWorldTransform().getBasis().getColumn(2);
        const btScalar along = forward.dot(rigid.getLinearVelocity());
        const btScalar maxSpeed = v.desc.maxSpeedKmh / 3.6f;
        btScalar engine = 0, brake = 0;
        if (std::abs(v.throttle) > kThrottleDeadZone) {
            const btScalar towardThrottle = v.throttle > 0 ? along : -along;
            const btScalar taper = maxSpeed > 0 ? std::clamp((maxSpeed - towardThrottle) / (kTaperBand * maxSpeed), 0.0f, 1.0f) : 0.0f;
            const btScalar keep = std::max(0.0f, 1.0f - b.desc.drag * dt);
            engine = v.throttle * v.desc.power * b.desc.mass * kDriveAccel * taper * keep / 4.0f;
        } else {
            brake = b.desc.mass * kBrakeDecel * dt / 4.0f;
        }
        const btScalar steering = v.steer * v.desc.steerAngle * SIMD_RADS_PER_DEG;
        btRaycastVehicle& model = *v.model;
        for (int i = 0; i < model.getNumWheels(); ++i) {
            model.applyEngineForce(engine, i);
            model.setBrake(brake, i);
            model.setSteeringValue(model.getWheelInfo(i).m_bIsFrontWheel ? steering : 0.0f, i);
            model.getWheelInfo(i).m_maxSuspensionForce = b.desc.mass * kGravity * kMaxWheelLoad;
        }
        model.updateVehicle(dt);
    }

    void removeVehicle(VehicleRecord& v) {
        BodyRecord& b = *v.body;
        b.vehicle = nullptr;
        if (b.dynamic()) b.rigid->forceActivationState(ACTIVE_TAG);
        vehicles.erase(v.handle);
    }

    // --- Step ------------------------------------------------------------------------------------

    void applyDrag(float dt) {
        for (auto& entry : bodies) {
            BodyRecord& b = *entry.second;
            if (!b.dynamic() || b.desc.drag <= 0) continue;
            const btScalar keep = std::max(0.0f, 1.0f - b.desc.drag * dt);
            b.rigid->setLinearVelocity(b.rigid->getLinearVelocity() * keep);
        }
    }

    // True when the step left the body finite; otherwise the step is undone for it.
    bool keepFinite(BodyRecord& b) {
        btRigidBody& rigid = *b.rigid;
        if (finiteTransform(rigid.getWorldTransform()) && finiteVector(rigid.getLinearVelocity()) &&
            finiteVector(rigid.getAngularVelocity()))
            return true;
        rigid.setWorldTransform(b.before);
        rigid.setInterpolationWorldTransform(b.before);
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.clearForces();
        world.updateSingleAabb(&rigid);
        return false;
    }

    void collectPairs() {
        triggerPairs.clear();
        solidPairs.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            if (manifold->getNumContacts() == 0 || world.isPredictive(manifold)) continue;
            const ObjectSide a = ObjectSide::of(manifold->getBody0()), b = ObjectSide::of(manifold->getBody1());
            const bool trigger = a.trigger() || b.trigger();
            if (!trigger && !a.dynamicBody() && !b.dynamicBody()) continue;
            if (a.owner() && a.owner() == b.owner()) continue;
            std::vector<Pair>& out = trigger ? triggerPairs : solidPairs;
            const bool onePair = a.singleVolume() && b.singleVolume();  // every point names the same pair
            for (int k = 0; k < manifold->getNumContacts(); ++k) {
                const btManifoldPoint& point = manifold->getContactPoint(k);
                if (!(point.getDistance() <= PhysicsWorld::kTouchDistance)) continue;
                const Handle va = a.volumeAt(point.m_index0), vb = b.volumeAt(point.m_index1);
                if (va == 0 || vb == 0 || va == vb) continue;
                out.push_back({std::min(va, vb), std::max(va, vb)});
                if (onePair) break;
            }
        }
        sortUnique(triggerPairs);
        sortUnique(solidPairs);
    }

    void wakeStaticTriggersIfNeeded() {
        if (!staticSolidsChanged) return;
        staticSolidsChanged = false;
        for (auto& entry : volumes) {
            VolumeRecord& v = *entry.second;
            if (!v.object || !v.desc.trigger || v.body) continue;
            v.object->forceActivationState(DISABLE_DEACTIVATION);
            placedStaticTriggers.push_back(v.handle);
        }
    }

    void putStaticTriggersToSleep() {
        for (Handle handle : placedStaticTriggers)
            if (VolumeRecord* v = find(volumes, handle); v && v->object && v->desc.trigger && !v->body)
                v->object->forceActivationState(ISLAND_SLEEPING);
        placedStaticTriggers.clear();
    }

    void step(float dt) {
        wakeStaticTriggersIfNeeded();
        for (auto& entry : bodies) entry.second->before = entry.second->rigid->getWorldTransform();
        applyDrag(dt);
        for (auto& entry : vehicles) driveVehicle(*entry.second, dt);
        world.stepSimulation(dt, 0, dt);
        for (auto& entry : bodies) {
            BodyRecord& b = *entry.second;
            if (keepFinite(b)) clampFastMotion(b);
            syncTriggers(b);
        }
        collectPairs();
        putStaticTriggersToSleep();
    }
};

// =============================================================================================
// Public interface
// =============================================================================================

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::reset() { impl_->reset(); }

PhysicsWorld::Handle PhysicsWorld::addBody(const BodyDesc& desc, glm::vec3 position, glm::quat rotation) {
    auto record = std::make_unique<BodyRecord>();
    BodyRecord& b = *record;
    b.handle = impl_->nextHandle++;
    b.desc = safeBodyDesc(desc);
    btRigidBody::btRigidBodyConstructionInfo info(b.desc.mass, nullptr, &impl_->placeholder);
    info.m_friction = kFriction;
    info.m_angularDamping = kAngularDamping;
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserIndex(int(ObjectKind::Body));
    b.rigid->setUserPointer(&b);
    const btTransform node(toBt(safeRotation(rotation)), toBt(safePosition(position)));
    b.rigid->setWorldTransform(node);
    b.rigid->setInterpolationWorldTransform(node);
    impl_->addBodyToWorld(b);
    impl_->bodies.emplace(b.handle, std::move(record));
    return b.handle;
}

void PhysicsWorld::removeBody(Handle handle) {
    if (BodyRecord* b = Impl::find(impl_->bodies, handle)) impl_->removeBody(*b);
}

void PhysicsWorld::setBodyPose(Handle handle, glm::vec3 position, glm::quat rotation) {
    BodyRecord* b = Impl::find(impl_->bodies, handle);
    if (!b) return;
    const btTransform node(toBt(safeRotation(rotation)), toBt(safePosition(position)));
    if (samePose(node, b->nodeTransform())) return;
    impl_->placeBody(*b, node);
}

void PhysicsWorld::bodyPose(Handle handle, glm::vec3& position, glm::quat& rotation) const {
    const BodyRecord* b = Impl::find(impl_->bodies, handle);
    if (!b) return;
    const btTransform node = b->nodeTransform();
    position = toGlm(node.getOrigin());
    rotation = toGlm(node.getRotation());
}

void PhysicsWorld::setKinematic(Handle handle, bool kinematic) {
    BodyRecord* b = Impl::find(impl_->bodies, handle);
    if (!b || b->desc.kinematic == kinematic) return;
    impl_->world.removeRigidBody(b->rigid.get());
    b->desc.kinematic = kinematic;
    b->rigid->setLinearVelocity(btVector3(0, 0, 0));
    b->rigid->setAngularVelocity(btVector3(0, 0, 0));
    b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
    impl_->addBodyToWorld(*b);
    if (!kinematic) b->rigid->activate(true);
    impl_->wakeBodiesNear(*b->rigid);
}

void PhysicsWorld::setMass(Handle handle, float mass) {
    BodyRecord* b = Impl::find(impl_->bodies, handle);
    if (!b) return;
    b->desc.mass = safeMass(mass);
    impl_->applyMass(*b);
}

void PhysicsWorld::setDrag(Handle handle, float drag) {
    if (BodyRecord* b = Impl::find(impl_->bodies, handle)) b->desc.drag = safeDrag(drag);
}

void PhysicsWorld::setGravity(Handle handle, bool gravity) {
    BodyRecord* b = Impl::find(impl_->bodies, handle);
    if (!b || b->desc.gravity == gravity) return;
    b->desc.gravity = gravity;
    impl_->applyMass(*b);
    if (b->dynamic()) b->rigid->activate(true);
}

void PhysicsWorld::setFreeze(Handle handle, std::array<bool, 3> position, std::array<bool, 3> rotation) {
    BodyRecord* b = Impl::find(impl_->bodies, handle);
    if (!b) return;
    b->desc.freezePosition = position;
    b->desc.freezeRotation = rotation;
    impl_->applyFreeze(*b);
}

glm::vec3 PhysicsWorld::linearVelocity(Handle handle) const {
    const BodyRecord* b = Impl::find(impl_->bodies, handle);
    return b ? toGlm(b->rigid->getLinearVelocity()) : glm::vec3(0);
}

void PhysicsWorld::setLinearVelocity(Handle handle, glm::vec3 velocity) {
    BodyRecord* b = Impl::find(impl_->bodies, handle);
    if (!b || !b->dynamic()) return;
    b->rigid->setLinearVelocity(toBt(safeVelocity(velocity)) * axisFlags(b->desc.freezePosition));
    b->rigid->activate(true);
}

PhysicsWorld::Handle PhysicsWorld::addVolume(Handle body, const VolumeDesc& desc, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    BodyRecord* owner = nullptr;
    if (body != 0 && !(owner = Impl::find(impl_->bodies, body))) return 0;
    auto record = std::make_unique<VolumeRecord>();
    VolumeRecord& v = *record;
    v.handle = impl_->nextHandle++;
    v.body = owner;
    v.desc = desc;
    v.desc.size = safeSize(desc.size);
    v.desc.center = safePosition(desc.center);
    v.position = safePosition(position);
    v.rotation = safeRotation(rotation);
    v.scale = safeScale(scale);
    v.shape = makeVolumeShape(v.desc, v.scale, impl_->hulls);
    impl_->volumes.emplace(v.handle, std::move(record));
    if (owner) owner->volumes.push_back(&v);
    impl_->attachVolume(v);
    return v.handle;
}

void PhysicsWorld::removeVolume(Handle handle) {
    VolumeRecord* v = Impl::find(impl_->volumes, handle);
    if (!v) return;
    impl_->removeOwnObject(*v);
    if (BodyRecord* b = v->body) {
        b->volumes.erase(std::find(b->volumes.begin(), b->volumes.end(), v));
        if (!v->desc.trigger) impl_->rebuildBody(*b);
    }
    impl_->volumes.erase(handle);
}

void PhysicsWorld::setVolumePose(Handle handle, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    VolumeRecord* v = Impl::find(impl_->volumes, handle);
    if (!v) return;
    position = safePosition(position);
    rotation = safeRotation(rotation);
    scale = safeScale(scale);
    const bool scaled = scale != v->scale;
    if (!scaled && position == v->position && rotation == v->rotation) return;
    v->position = position;
    v->rotation = rotation;
    v->scale = scale;
    if (scaled) {
        // A new shape: take the volume out, swap the shape, put it back.
        impl_->removeOwnObject(*v);
        VolumeShape old = std::exchange(v->shape, makeVolumeShape(v->desc, v->scale, impl_->hulls));
        impl_->attachVolume(*v);
        return;
    }
    if (v->object) {
        impl_->moveOwnObject(*v);
    } else {
        impl_->relayoutBody(*v->body);
    }
}

void PhysicsWorld::setVolumeTrigger(Handle handle, bool trigger) {
    VolumeRecord* v = Impl::find(impl_->volumes, handle);
    if (!v || v->desc.trigger == trigger) return;
    impl_->removeOwnObject(*v);
    v->desc.trigger = trigger;
    if (v->ownsObject()) impl_->addOwnObject(*v);
    if (v->body) impl_->rebuildBody(*v->body);
}

PhysicsWorld::Handle PhysicsWorld::bodyOfVolume(Handle volume) const {
    const VolumeRecord* v = Impl::find(impl_->volumes, volume);
    return v && v->body ? v->body->handle : 0;
}

void PhysicsWorld::step(float dt) {
    if (!std::isfinite(dt) || dt <= 0) return;
    impl_->step(std::min(dt, kMaxStep));
}

const std::vector<PhysicsWorld::Pair>& PhysicsWorld::triggerOverlaps() const { return impl_->triggerPairs; }
const std::vector<PhysicsWorld::Pair>& PhysicsWorld::solidContacts() const { return impl_->solidPairs; }

std::optional<PhysicsWorld::RayHit> PhysicsWorld::raycast(glm::vec3 from, glm::vec3 direction, float maxDistance, bool includeTriggers) const {
    return raycast(from, direction, maxDistance, includeTriggers, {});
}

std::optional<PhysicsWorld::RayHit> PhysicsWorld::raycast(glm::vec3 from, glm::vec3 direction, float maxDistance, bool includeTriggers,
                                                          const std::function<bool(Handle)>& skip) const {
    const bool finite = std::isfinite(from.x) && std::isfinite(from.y) && std::isfinite(from.z) && std::isfinite(direction.x) &&
                        std::isfinite(direction.y) && std::isfinite(direction.z) && !std::isnan(maxDistance);
    if (!finite || !(maxDistance > 0)) return std::nullopt;
    const btVector3 start = toBt(safePosition(from));
    btVector3 dir = toBt(direction);
    const btScalar length = dir.length();
    if (!(length > 1.0e-9f) || !std::isfinite(length)) return std::nullopt;
    dir /= length;
    const btScalar reach = std::min(maxDistance, 2.0f * kMaxCoordinate);
    const btVector3 end = start + dir * reach;

    NearestRay ray(start, end, kGroupDynamic | kGroupFixed | (includeTriggers ? kGroupTrigger : 0), nullptr, &skip);
    impl_->world.rayTest(start, end, ray);
    if (!ray.hasHit()) return std::nullopt;
    const Handle volume = ObjectSide::of(ray.m_collisionObject).volumeAt(ray.childIndex);
    if (volume == 0) return std::nullopt;
    const btScalar distance = ray.m_closestHitFraction * reach;
    return RayHit{volume, distance, toGlm(start + dir * distance)};
}

PhysicsWorld::Handle PhysicsWorld::addVehicle(Handle body, const VehicleDesc& desc) {
    BodyRecord* b = Impl::find(impl_->bodies, body);
    if (!b || b->vehicle) return 0;
    auto record = std::make_unique<VehicleRecord>();
    VehicleRecord& v = *record;
    v.handle = impl_->nextHandle++;
    v.body = b;
    v.desc = safeVehicleDesc(desc);
    v.raycaster = std::make_unique<WheelRaycaster>(impl_->world, *b->rigid);
    v.model = std::make_unique<btRaycastVehicle>(btRaycastVehicle::btVehicleTuning(), b->rigid.get(), v.raycaster.get());
    v.model->setCoordinateSystem(0, 1, 2);
    b->vehicle = &v;
    impl_->layoutWheels(v);
    v.model->resetSuspension();
    b->rigid->forceActivationState(DISABLE_DEACTIVATION);
    impl_->vehicles.emplace(v.handle, std::move(record));
    return v.handle;
}

void PhysicsWorld::removeVehicle(Handle handle) {
    if (VehicleRecord* v = Impl::find(impl_->vehicles, handle)) impl_->removeVehicle(*v);
}

void PhysicsWorld::setVehicleDesc(Handle handle, const VehicleDesc& desc) {
    if (VehicleRecord* v = Impl::find(impl_->vehicles, handle)) v->desc = safeVehicleDesc(desc);
}

void PhysicsWorld::setVehicleInput(Handle handle, float throttle, float steer) {
    VehicleRecord* v = Impl::find(impl_->vehicles, handle);
    if (!v) return;
    v->throttle = safeUnit(throttle);
    v->steer = safeUnit(steer);
}

float PhysicsWorld::vehicleSpeedKmh(Handle handle) const {
    const VehicleRecord* v = Impl::find(impl_->vehicles, handle);
    return v ? v->body->rigid->getLinearVelocity().length() * 3.6f : 0.0f;
}

int PhysicsWorld::vehicleDirection(Handle handle) const {
    const VehicleRecord* v = Impl::find(impl_->vehicles, handle);
    if (!v) return 0;
    const btRigidBody& rigid = *v->body->rigid;
    const btScalar along = rigid.getWorldTransform().getBasis().getColumn(2).dot(rigid.getLinearVelocity());
    return along > kStillSpeed ? 1 : along < -kStillSpeed ? -1 : 0;
}

} // namespace gw
