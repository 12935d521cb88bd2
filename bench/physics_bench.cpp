// One physics step of a level-sized world: 200 dynamic bodies (boxes and stone hulls, some
// stacked), 20 kinematic platforms sweeping through them, 50 triggers (30 static zones, 20 riding
// on the platforms) and 3 vehicles driving circles. The same level is also built straight on
// Bullet, as the yardstick for what the world's own bookkeeping costs.
#include "platform/physics/physics_world.h"
#include "platform/physics/primitive_shapes.h"

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <LinearMath/btConvexHullComputer.h>
#include <glm/gtc/quaternion.hpp>

namespace gw {
namespace {

// At 0.02 s a step there are 50 steps to a second, so the 100 warm-up steps below are 2 s and a
// run of 50 is one second.
constexpr float kDt = 0.02f;
// glm's quaternion constructor takes w first, so this is the rotation by nothing.
const glm::quat kIdentity(1, 0, 0, 0);

// The size is the full edge length, not half of it: the ground is 1 high and centred at y -0.5,
// which puts its top at y 0.
PhysicsWorld::VolumeDesc box(glm::vec3 size, bool trigger = false) {
    PhysicsWorld::VolumeDesc desc;
    desc.size = size;
    desc.trigger = trigger;
    return desc;
}

// The points go in unscaled; the scale given to addVolume sizes the hull.
PhysicsWorld::VolumeDesc hull(const char* mesh) {
    PhysicsWorld::VolumeDesc desc;
    desc.kind = PhysicsWorld::VolumeDesc::Kind::Hull;
    desc.hullPoints = primitivePoints(mesh);
    return desc;
}

// The level and RawLevel below place the same things by the same formulas. A change to a count,
// size, pose or mass here has to be made there too, or the two step times stop being comparable.
class Level {
public:
    Level() {
        // Handle 0 attaches the volume to no body, so its position is a place in the world; with a
        // body's handle it is an offset from that body.
        world.addVolume(0, box({200, 1, 200}), {0, -0.5f, 0}, kIdentity, glm::vec3(1));
        for (int i = 0; i < 8; ++i)  // walls around the yard
            world.addVolume(0, box({40, 3, 1}), {std::cos(float(i)) * 60, 1.5f, std::sin(float(i)) * 60},
                            glm::angleAxis(float(i), glm::vec3(0, 1, 0)), glm::vec3(1));
        addPile();
        addPlatforms();
        // Zones alternate between the rows z -20 and z 20. Within a row they are 6 apart and 4
        // wide, which leaves a gap of 2 between neighbours.
        for (int i = 0; i < 30; ++i)
            world.addVolume(0, box({4, 2, 4}, true), {-45 + 3.0f * float(i), 1, (i % 2) ? 20.0f : -20.0f}, kIdentity, glm::vec3(1));
        addVehicles();
    }

    // Poses and vehicle input are set before the world steps, so that step already works with
    // them. The motion depends only on tick, which makes every run follow the same paths.
    void step() {
        ++tick;
        for (std::size_t i = 0; i < platforms.size(); ++i) {
            // A platform turns 0.01 rad a step, or 0.5 rad/s, on one of five rings of radius 8 to
            // 32. Platform 7 at tick 100 is at angle 1 + 2.1 = 3.1 on the ring of radius 8 + 2 * 6
            // = 20.
            const float angle = 0.01f * float(tick) + 0.3f * float(i);
            const float radius = 8.0f + float(i % 5) * 6.0f;
            // Turning by -angle about y keeps the platform's x axis pointing outwards and its z
            // axis along the direction of travel. It therefore sweeps broadside, with its trigger,
            // offset to +z, running ahead of it.
            world.setBodyPose(platforms[i], {radius * std::cos(angle), 0.6f, radius * std::sin(angle)},
                              glm::angleAxis(-angle, glm::vec3(0, 1, 0)));
        }
        for (PhysicsWorld::Handle v : vehicles) world.setVehicleInput(v, 1, 0.4f);
        world.step(kDt);
    }

    PhysicsWorld world;

private:
    // 200 bodies on a grid; every fifth one sits on top of its neighbour.
    void addPile() {
        // The grid is 20 columns by 10 rows, 4 apart. Body 4 would stand at x -22 but is moved to
        // -26, above body 3. Since i % 5 == 4 is never true in column 0, the neighbour i - 1 is
        // always in the same row.
        for (int i = 0; i < 200; ++i) {
            const float x = -38 + 4.0f * float(i % 20), z = -18 + 4.0f * float((i / 20) % 10);
            const bool stacked = i % 5 == 4;
            const glm::vec3 position{stacked ? x - 4.0f : x, stacked ? 1.6f : 0.5f, z};
            PhysicsWorld::BodyDesc desc;
            desc.mass = 5 + float(i % 7);
            const PhysicsWorld::Handle body = world.addBody(desc, position, glm::angleAxis(0.1f * float(i), glm::vec3(0, 1, 0)));
            // Odd bodies are boxes and even ones hulls. A stacked body and the one below it differ
            // by one in i, so each stack pairs a box with a hull.
            if (i % 2)
                world.addVolume(body, box({1, 1, 1}), glm::vec3(0), kIdentity, glm::vec3(0.9f));
            else
                world.addVolume(body, hull("cylinder"), glm::vec3(0), kIdentity, {0.9f, 0.45f, 0.9f});
        }
    }

    void addPlatforms() {
        PhysicsWorld::BodyDesc desc;
        desc.kinematic = true;
        for (int i = 0; i < 20; ++i) {
            // All the platforms start at one spot. That does no harm because step() spreads them
            // over their rings before the world first steps; stepping the world directly after
            // construction would start with them overlapping.
            const PhysicsWorld::Handle body = world.addBody(desc, {0, 0.6f, 0}, kIdentity);
            world.addVolume(body, box({3, 1.2f, 0.5f}), glm::vec3(0), kIdentity, glm::vec3(1));
            // In the platform's own frame the trigger spans z 0.5 to 2.5, just ahead of the deck,
            // whose front face is at 0.25.
            world.addVolume(body, box({3, 2, 2}, true), {0, 0.5f, 1.5f}, kIdentity, glm::vec3(1));
            platforms.push_back(body);
        }
    }

    void addVehicles() {
        for (int i = 0; i < 3; ++i) {
            PhysicsWorld::BodyDesc desc;
            desc.mass = 1500;
            const PhysicsWorld::Handle body = world.addBody(desc, {-20.0f + 20.0f * float(i), 1, 40}, kIdentity);
            PhysicsWorld::VolumeDesc chassis = box({2.2f, 1, 4.5f});
            // The centre lifts the chassis half its height, so its underside is level with the
            // body's origin. The cab gets its lift from the volume's position instead.
            chassis.center = {0, 0.5f, 0};
            world.addVolume(body, chassis, glm::vec3(0), kIdentity, glm::vec3(1));
            world.addVolume(body, box({2, 1.2f, 1.5f}), {0, 1.6f, 1.4f}, kIdentity, glm::vec3(1));
            vehicles.push_back(world.addVehicle(body, {}));
        }
    }

    std::vector<PhysicsWorld::Handle> platforms;
    std::vector<PhysicsWorld::Handle> vehicles;
    // Counts steps since construction and is the only input to the platforms' paths, so they carry
    // on smoothly from warm-up into the timed loop.
    long tick = 0;
};

// Steady play: the level has settled for 2 s; the platforms keep stirring the pile.
void BM_PhysicsLevelStep(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    for (int i = 0; i < 100; ++i) level->step();
    for (auto _ : state) level->step();
    // Both counters describe the last step alone; they are not averages over the run.
    state.counters["contacts"] = double(level->world.solidContacts().size());
    state.counters["overlaps"] = double(level->world.triggerOverlaps().size());
}
BENCHMARK(BM_PhysicsLevelStep)->Unit(benchmark::kMicrosecond);

// The first second after loading: everything is awake and settling.
void BM_PhysicsLevelFirstSecond(benchmark::State& state) {
    for (auto _ : state) {
        // Building and destroying the level stay outside the timing. Each iteration needs a fresh
        // one, since a level already stepped would have begun to settle.
        state.PauseTiming();
        auto level = std::make_unique<Level>();
        state.ResumeTiming();
        for (int i = 0; i < 50; ++i) level->step();
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    // One iteration is 50 steps, so the items per second reported are physics steps per second.
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_PhysicsLevelFirstSecond)->Unit(benchmark::kMillisecond);

// The same level on Bullet alone: one shape per body (a compound only for the two-box trucks),
// ghost-free trigger objects moved by hand, stock vehicles, and one pass over the manifolds
// per step, as any game needs to hear its contacts.
class RawLevel {
public:
    RawLevel() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        addFixed(box({200, 1, 200}), btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
        for (int i = 0; i < 8; ++i)
            addFixed(box({40, 3, 1}), btTransform(btQuaternion(btVector3(0, 1, 0), float(i)),
                                                  {std::cos(float(i)) * 60, 1.5f, std::sin(float(i)) * 60}));
        addPile();
        addPlatforms();
        for (int i = 0; i < 30; ++i)
            addTrigger(box({4, 2, 4}), btTransform(btQuaternion::getIdentity(), {-45 + 3.0f * float(i), 1, (i % 2) ? 20.0f : -20.0f}));
        addVehicles();
    }
    // The world holds plain pointers to vehicles and objects, and those members are destroyed
    // before it, so they must be taken out first. The loop runs backwards because each removal
    // shrinks the array it reads.
    ~RawLevel() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }

    void step() {
        ++tick;
        for (std::size_t i = 0; i < platforms.size(); ++i) {
            const float angle = 0.01f * float(tick) + 0.3f * float(i);
            const float radius = 8.0f + float(i % 5) * 6.0f;
            const btTransform pose(btQuaternion(btVector3(0, 1, 0), -angle), {radius * std::cos(angle), 0.6f, radius * std::sin(angle)});
            // The bodies have no motion state, so the pose is written directly and the broadphase
            // box is then refreshed by hand. The zone is a separate object and has to be moved
            // along with its deck.
            platforms[i]->setWorldTransform(pose);
            world.updateSingleAabb(platforms[i]);
            platformZones[i]->setWorldTransform(pose * btTransform(btQuaternion::getIdentity(), {0, 0.5f, 1.5f}));
            world.updateSingleAabb(platformZones[i]);
        }
        for (auto& v : vehicles)
            for (int w = 0; w < 4; ++w) {
                // The force is 5 per unit of mass shared by four wheels: 1500 * 5 / 4 = 1875 each.
                // Steering is 0.4 of 30 degrees, so 12 degrees or about 0.21 rad, on the front
                // wheels 0 and 1 only.
                v->applyEngineForce(1500 * 5.0f / 4.0f, w);
                if (w < 2) v->setSteeringValue(0.4f * 30 * SIMD_RADS_PER_DEG, w);
            }
        // With zero substeps allowed, Bullet advances exactly once by the time given, without
        // splitting or interpolating it. That makes one call here equal to one step of the other
        // level.
        world.stepSimulation(kDt, 0, kDt);
        touching = 0;
        // A manifold can exist while its shapes are merely close, so it counts only if some point
        // is within the touch distance. The break counts a pair once, however many points it has.
        // Trigger pairs have manifolds too and are included.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (m->getContactPoint(k).getDistance() <= PhysicsWorld::kTouchDistance) { ++touching; break; }
        }
    }

    int touching = 0;

private:
    // Bullet's default filter makes a pair only if each side's group is in the other's mask. Fixed
    // objects leave kFixed out of theirs, so ground, walls and platform decks are never tested
    // against one another.
    static constexpr int kDynamic = 1, kFixed = 2, kTrigger = 4;

    btCollisionShape* box(glm::vec3 size) {
        // btBoxShape wants half extents, hence the 0.5. The shapes vector owns what is made here,
        // and callers keep a plain pointer.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        return shapes.back().get();
    }
    // The cylinder hull, shrunk by its margin as the world does it.
    btCollisionShape* cylinder(glm::vec3 scale) {
        // The scale is baked into the points, so the finished shape needs no scaling of its own.
        std::vector<float> coords;
        for (glm::vec3 p : primitivePoints("cylinder")) { coords.push_back(p.x * scale.x); coords.push_back(p.y * scale.y); coords.push_back(p.z * scale.z); }
        btConvexHullComputer computer;
        // The stride is in bytes. The result is the distance the faces were really moved in, at
        // most 0.01 and less for a thin shape; used as the margin below, it brings the surface
        // back to about its original size.
        const btScalar shrink = computer.compute(coords.data(), int(3 * sizeof(float)), int(coords.size() / 3), 0.01f, 0.25f);
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds calculation, which is then done once after the last
        // point instead of at every point.
        for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
        hull->recalcLocalAabb();
        hull->setMargin(shrink);
        shapes.push_back(std::move(hull));
        return shapes.back().get();
    }
    // Mass 0 makes a body static in Bullet, and its inertia stays zero. The start pose must go
    // through the construction info because no motion state is given to supply it.
    btRigidBody* addRigid(float mass, btCollisionShape* shape, const btTransform& pose, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_friction = 0.7f;
        info.m_angularDamping = 0.05f;
        info.m_startWorldTransform = pose;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get(), group, mask);
        return bodies.back().get();
    }
    void addFixed(btCollisionShape* shape, const btTransform& pose) { addRigid(0, shape, pose, kFixed, kDynamic | kTrigger); }
    btCollisionObject* addTrigger(btCollisionShape* shape, const btTransform& pose) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(pose);
        // Without contact response, overlaps are still found and reported but nothing is pushed.
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Bullet skips a pair when both objects are inactive. Keeping the trigger active means a
        // crate asleep inside it is still tested.
        object->forceActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(object.get(), kTrigger, kDynamic | kFixed | kTrigger);
        triggers.push_back(std::move(object));
        return triggers.back().get();
    }

    void addPile() {
        // One crate shape and one drum shape serve all 200 bodies, where the other level adds a
        // volume to each body.
        btCollisionShape* crate = box(glm::vec3(0.9f));
        btCollisionShape* drum = cylinder({0.9f, 0.45f, 0.9f});
        for (int i = 0; i < 200; ++i) {
            const float x = -38 + 4.0f * float(i % 20), z = -18 + 4.0f * float((i / 20) % 10);
            const bool stacked = i % 5 == 4;
            const btTransform pose(btQuaternion(btVector3(0, 1, 0), 0.1f * float(i)), {stacked ? x - 4.0f : x, stacked ? 1.6f : 0.5f, z});
            addRigid(5 + float(i % 7), i % 2 ? crate : drum, pose, kDynamic, kDynamic | kFixed | kTrigger);
        }
    }

    void addPlatforms() {
        btCollisionShape* deck = box({3, 1.2f, 0.5f});
        btCollisionShape* zone = box({3, 2, 2});
        for (int i = 0; i < 20; ++i) {
            btRigidBody* body = addRigid(0, deck, btTransform(btQuaternion::getIdentity(), {0, 0.6f, 0}), kFixed, kDynamic | kTrigger);
            // The body was added with mass 0 and is therefore static. The kinematic flag makes
            // Bullet work out a velocity from the change of pose, so contacts feel the platform
            // moving.
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->forceActivationState(DISABLE_DEACTIVATION);
            platforms.push_back(body);
            // The height is the deck's 0.6 plus the zone's offset of 0.5. Zones are pushed in the
            // same order as platforms, because step() pairs the two lists by index.
            platformZones.push_back(addTrigger(zone, btTransform(btQuaternion::getIdentity(), {0, 1.1f, 1.5f})));
        }
    }

    void addVehicles() {
        btCollisionShape* chassis = box({2.2f, 1, 4.5f});
        btCollisionShape* cab = box({2, 1.2f, 1.5f});
        for (int i = 0; i < 3; ++i) {
            auto truck = std::make_unique<btCompoundShape>();
            // A compound does not own its children; the boxes live in shapes, as does the compound
            // itself once it is moved there. The body's pointer to it stays valid across that
            // move.
            truck->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.5f, 0}), chassis);
            truck->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 1.6f, 1.4f}), cab);
            btRigidBody* body = addRigid(1500, truck.get(), btTransform(btQuaternion::getIdentity(), {-20.0f + 20.0f * float(i), 1, 40}),
                                         kDynamic, kDynamic | kFixed | kTrigger);
            // Engine force does not wake a sleeping body, so a truck that dozed off would stay
            // put.
            body->forceActivationState(DISABLE_DEACTIVATION);
            shapes.push_back(std::move(truck));
            btRaycastVehicle::btVehicleTuning tuning;
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body, &raycaster);
            // The axes are given as right, up and forward: x, y and z. In the wheel loop, wheels 0
            // and 1 are the front pair at z 1.7, and odd wheels sit at x 0.9; wheel 3 is at (0.9,
            // 0.2, -1.7).
            vehicle->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w)
                vehicle->addWheel({w % 2 ? 0.9f : -0.9f, 0.2f, w < 2 ? 1.7f : -1.7f}, {0, -1, 0}, {-1, 0, 0}, 0.2f, 0.35f, tuning, w < 2);
            // As an action the vehicle is updated inside stepSimulation; unregistered, its wheels
            // and suspension would do nothing.
            world.addAction(vehicle.get());
            vehicles.push_back(std::move(vehicle));
        }
    }

    // The order of these members matters. The world is built from the four above it and the
    // raycaster from the world, and destruction runs in reverse, so bodies go before the shapes
    // they use.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btDefaultVehicleRaycaster raycaster{&world};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> triggers;
    // These two lists only point into bodies and triggers, which own the objects.
    std::vector<btRigidBody*> platforms;
    std::vector<btCollisionObject*> platformZones;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    long tick = 0;
};

// The yardstick for BM_PhysicsLevelStep: the same steady play straight on Bullet.
void BM_RawBulletLevelStep(benchmark::State& state) {
    auto level = std::make_unique<RawLevel>();
    // The warm-up matches the other benchmark's, so both time the same stretch of the same motion.
    for (int i = 0; i < 100; ++i) level->step();
    for (auto _ : state) level->step();
    // Solid and trigger pairs are counted together here, while the other benchmark reports them as
    // separate counters.
    state.counters["touching"] = double(level->touching);
}
BENCHMARK(BM_RawBulletLevelStep)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gw
