/*
 * Tests PhysicsWorld on its own, without nodes or an engine: the cases add bodies and volumes,
 * step by 0.02 s and read back poses, speeds, pair lists and ray hits. Objects are known by
 * handles, and a volume added to body 0 belongs to the static world. The fixture gives each case a
 * new world and the helpers to fill it. Later cases feed in bad numbers and stale handles, then
 * compare whole runs bit for bit, also after a reset. The last ones check the point sets from
 * which hull volumes are built.
 */
#include "platform/physics/physics_world.h"
#include "platform/physics/primitive_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace gw {
namespace {

using Handle = PhysicsWorld::Handle;
using Pair = PhysicsWorld::Pair;
constexpr float kDt = 0.02f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// glm's quaternion constructor takes w first, so this is the identity and not a half turn about x.
const glm::quat kIdentity(1, 0, 0, 0);

// The size is the full edge length, not half of it: a box of size 1 rests with its centre at 0.5.
// The centre is an offset within the volume's own frame.
PhysicsWorld::VolumeDesc boxDesc(glm::vec3 size, bool trigger = false, glm::vec3 center = glm::vec3(0)) {
    PhysicsWorld::VolumeDesc desc;
    desc.size = size;
    desc.center = center;
    desc.trigger = trigger;
    return desc;
}

// The points are taken by value and moved on, so a caller's temporary list is not copied.
PhysicsWorld::VolumeDesc hullDesc(std::vector<glm::vec3> points) {
    PhysicsWorld::VolumeDesc desc;
    desc.kind = PhysicsWorld::VolumeDesc::Kind::Hull;
    desc.hullPoints = std::move(points);
    return desc;
}

PhysicsWorld::BodyDesc kinematicDesc() {
    PhysicsWorld::BodyDesc desc;
    desc.kinematic = true;
    return desc;
}

bool contains(const std::vector<Pair>& pairs, Handle a, Handle b) {
    // The lists hold each pair with its smaller handle first. Sorting the wanted pair the same way
    // lets callers name the two in either order.
    const Pair wanted{std::min(a, b), std::max(a, b)};
    return std::find(pairs.begin(), pairs.end(), wanted) != pairs.end();
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(glm::quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// A world with helpers to build the usual pieces.
class PhysicsWorldFixture : public ::testing::Test {
protected:
    Handle addStatic(glm::vec3 position, glm::vec3 size, bool trigger = false) {
        // Body 0 means no body, so the pose given here is a world pose. For a volume on a real
        // body it is relative to that body.
        return world.addVolume(0, boxDesc(size, trigger), position, kIdentity, glm::vec3(1));
    }
    // 40 x 1 x 40 with its top at y = 0.
    Handle addGround(float size = 40) { return addStatic({0, -0.5f, 0}, {size, 1, size}); }

    // A body with one box volume centred on its node; the volume handle goes to *volume.
    Handle addBoxBody(glm::vec3 position, glm::vec3 size, PhysicsWorld::BodyDesc desc = {}, bool trigger = false,
                      Handle* volume = nullptr) {
        // The body is created first because its volume needs the handle. With the default
        // description it is dynamic, with gravity on.
        const Handle body = world.addBody(desc, position, kIdentity);
        const Handle v = world.addVolume(body, boxDesc(size, trigger), glm::vec3(0), kIdentity, glm::vec3(1));
        if (volume) *volume = v;
        return body;
    }

    void run(int steps) {
        for (int i = 0; i < steps; ++i) world.step(kDt);
    }
    // Runs up to `steps` steps and tells whether `a`-`b` was among the trigger overlaps at any of them.
    bool overlapSeenWithin(int steps, Handle a, Handle b) {
        // The loop does not stop at the first sighting: all the steps run. Callers count on that,
        // for instance when they check right afterwards how far a body has fallen.
        bool seen = false;
        for (int i = 0; i < steps; ++i) {
            world.step(kDt);
            seen = seen || contains(world.triggerOverlaps(), a, b);
        }
        return seen;
    }

    glm::vec3 position(Handle body) const {
        // bodyPose() leaves its outputs alone for an unknown handle, so the start values are what
        // such a call returns.
        glm::vec3 p(0);
        glm::quat q = kIdentity;
        world.bodyPose(body, p, q);
        return p;
    }
    glm::quat rotation(Handle body) const {
        glm::vec3 p(0);
        glm::quat q = kIdentity;
        world.bodyPose(body, p, q);
        return q;
    }

    PhysicsWorld world;
};

// ---------------------------------------------------------------------------------------------
// Bodies
// ---------------------------------------------------------------------------------------------

using PhysicsWorldBodies = PhysicsWorldFixture;

// After 0.2 s the box must have started to fall, and after 3 s it must lie still. The contact list
// names volumes and not bodies, hence the extra handle.
TEST_F(PhysicsWorldBodies, DroppedBoxFallsAndRestsOnGround) {
    const Handle ground = addGround();
    Handle volume = 0;
    const Handle box = addBoxBody({0, 3, 0}, {1, 1, 1}, {}, false, &volume);
    run(10);
    EXPECT_LT(position(box).y, 3.0f);
    run(140);
    EXPECT_NEAR(position(box).y, 0.5f, 0.02f);
    EXPECT_NEAR(position(box).x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(world.linearVelocity(box)), 0.05f);
    EXPECT_TRUE(contains(world.solidContacts(), ground, volume));
}

TEST_F(PhysicsWorldBodies, FallingOffTheEdgeKeepsFalling) {
    addGround();
    // The ground ends at x = 20. This box starts beyond it and falls about 44 m in 3 s, from 3 to
    // near -41.
    const Handle beside = addBoxBody({25, 3, 0}, {1, 1, 1});
    // This one starts on the ground 1 m short of the edge and is pushed outward at 6 m/s, so it
    // loses its support during the run. Its contact with the ground must be gone from the list at
    // the end.
    const Handle sliding = addBoxBody({19, 0.5f, 0}, {1, 1, 1});
    world.setLinearVelocity(sliding, {6, 0, 0});
    run(150);
    EXPECT_LT(position(beside).y, -30.0f);
    EXPECT_LT(position(sliding).y, -5.0f);
    EXPECT_TRUE(world.solidContacts().empty());
}

// Engines move a body about its centre of mass, here 0.5 above the node. The pose read back must
// be that of the node, both before the first step and at rest, where the node lies at y = 0.
TEST_F(PhysicsWorldBodies, CentreOfMassOffsetKeepsTheNodePose) {
    addGround();
    // The volume hangs 0.5 above the node, so the node rests on the ground.
    const Handle body = world.addBody({}, {0, 2, 0}, kIdentity);
    world.addVolume(body, boxDesc({1, 1, 1}, false, {0, 0.5f, 0}), glm::vec3(0), kIdentity, glm::vec3(1));
    EXPECT_NEAR(position(body).y, 2.0f, 1e-5f);
    run(150);
    EXPECT_NEAR(position(body).y, 0.0f, 0.02f);
    // w is the cosine of half the angle, so 0.999 allows about 5 degrees. The absolute value is
    // needed because q and -q are the same rotation.
    EXPECT_GT(std::abs(rotation(body).w), 0.999f);
}

TEST_F(PhysicsWorldBodies, TiltedTallBodyTopplesAboutItsCentreOfMass) {
    addGround();
    // A 3 m pole standing on its node at the bottom, tilted 25 degrees: its centre of mass is
    // beyond the base, so it falls over.
    const glm::quat tilt = glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 0, 1));
    const Handle pole = world.addBody({}, {0, 0.2f, 0}, tilt);
    world.addVolume(pole, boxDesc({0.4f, 3, 0.4f}, false, {0, 1.5f, 0}), glm::vec3(0), kIdentity, glm::vec3(1));
    run(150);
    EXPECT_LT((rotation(pole) * glm::vec3(0, 1, 0)).y, 0.2f);
}

TEST_F(PhysicsWorldBodies, DragStopsAMovingBodyAndKeepsItStopped) {
    addGround();
    PhysicsWorld::BodyDesc desc;
    // Drag times step is 200 x 0.02 = 4. A plain v x (1 - 4) would reverse and triple the speed
    // each step, so the damping has to stay stable for values above 1.
    desc.drag = 200;
    const Handle box = addBoxBody({0, 0.5f, 0}, {1, 1, 1}, desc);
    run(25);
    world.setLinearVelocity(box, {10, 0, 0});
    run(3);
    EXPECT_LT(glm::length(world.linearVelocity(box)), 0.05f);
    const glm::vec3 stopped = position(box);
    run(50);
    EXPECT_LT(glm::length(position(box) - stopped), 1e-3f);
}

TEST_F(PhysicsWorldBodies, FreezingAllAxesHoldsABodyUnderGravity) {
    const Handle box = addBoxBody({0, 5, 0}, {1, 1, 1});
    world.setLinearVelocity(box, {1, 2, 3});
    // The speed is set before the freeze, so freezing has to clear it. Without the freeze the box
    // would drop about 19.6 m in these 2 s; exact equality shows that it is not moved at all.
    world.setFreeze(box, {true, true, true}, {true, true, true});
    const glm::vec3 start = position(box);
    run(100);
    EXPECT_EQ(position(box), start);
    EXPECT_EQ(world.linearVelocity(box), glm::vec3(0));
}

// The x speed of 4 disappears, while z goes on at 3 m/s for 0.5 s and reaches 1.5. Gravity still
// acts on y, which falls about 1.2 m to near 3.8.
TEST_F(PhysicsWorldBodies, FreezingOneAxisZeroesItsVelocityOnly) {
    const Handle box = addBoxBody({0, 5, 0}, {1, 1, 1});
    world.setLinearVelocity(box, {4, 0, 3});
    world.setFreeze(box, {true, false, false}, {false, false, false});
    run(25);
    EXPECT_FLOAT_EQ(position(box).x, 0.0f);
    EXPECT_NEAR(position(box).z, 1.5f, 0.05f);
    EXPECT_LT(position(box).y, 4.0f);
}

TEST_F(PhysicsWorldBodies, FrozenRotationKeepsAPushedPoleUpright) {
    // Both passes push the same pole in a world of their own. The pass without the freeze proves
    // that the push is strong enough to tip it, so the frozen pass shows the freeze at work.
    for (bool frozen : {false, true}) {
        PhysicsWorld w;
        w.addVolume(0, boxDesc({40, 1, 40}), {0, -0.5f, 0}, kIdentity, glm::vec3(1));
        PhysicsWorld::BodyDesc desc;
        desc.freezeRotation = {frozen, false, frozen};
        const Handle pole = w.addBody(desc, {0, 1.5f, 0}, kIdentity);
        w.addVolume(pole, boxDesc({0.4f, 3, 0.4f}), glm::vec3(0), kIdentity, glm::vec3(1));
        const Handle pusher = w.addBody(kinematicDesc(), {-1, 2.6f, 0}, kIdentity);
        w.addVolume(pusher, boxDesc({0.5f, 0.5f, 0.5f}), glm::vec3(0), kIdentity, glm::vec3(1));
        for (int i = 1; i <= 100; ++i) {
            // The pusher moves 3 cm a step near the pole's top. Its front face starts at x = -0.75
            // and meets the pole's side at -0.2 after about 18 steps, then goes on pushing until
            // it stands at x = 2.
            w.setBodyPose(pusher, {-1 + 0.03f * float(i), 2.6f, 0}, kIdentity);
            w.step(kDt);
        }
        glm::vec3 p;
        glm::quat q;
        w.bodyPose(pole, p, q);
        const float up = (q * glm::vec3(0, 1, 0)).y;
        if (frozen) {
            EXPECT_GT(up, 0.9999f);
            EXPECT_GT(p.x, 0.5f);  // slid instead
        } else {
            EXPECT_LT(up, 0.9f);   // without the freeze it tips
        }
    }
}

TEST_F(PhysicsWorldBodies, GravityFlagFromTheStartAndAtRunTime) {
    PhysicsWorld::BodyDesc floating;
    floating.gravity = false;
    const Handle box = addBoxBody({0, 5, 0}, {1, 1, 1}, floating);
    run(50);
    EXPECT_FLOAT_EQ(position(box).y, 5.0f);
    // The box has hung still for a second and may be asleep, so switching gravity on has to wake
    // it. One second of fall is about 4.9 m, from 5 to near 0.1.
    world.setGravity(box, true);
    run(50);
    EXPECT_LT(position(box).y, 1.0f);
}

TEST_F(PhysicsWorldBodies, KinematicBodyNeverSleepsAndPushesSleepingBodies) {
    addGround();
    Handle pusherVolume = 0;
    const Handle pusher = addBoxBody({-3, 0.5f, 0}, {1, 1, 1}, kinematicDesc(), false, &pusherVolume);
    Handle boxVolume = 0;
    const Handle box = addBoxBody({0, 0.5f, 0}, {1, 1, 1}, {}, false, &boxVolume);
    const Handle gate = addStatic({-3, 0.5f, 5}, {2, 2, 2}, true);
    run(200);  // both have long been still: the dynamic box is asleep
    EXPECT_NEAR(position(box).x, 0.0f, 1e-3f);

    // The pusher goes from x = -3 to -0.5 in 50 steps and touches the box at x = -1, in step 40.
    // The box is asleep by then and has to be woken by the contact.
    for (int i = 1; i <= 50; ++i) {
        world.setBodyPose(pusher, {-3 + 0.05f * float(i), 0.5f, 0}, kIdentity);
        world.step(kDt);
    }
    EXPECT_FLOAT_EQ(position(pusher).x, -0.5f);
    EXPECT_GT(position(box).x, 0.4f);  // pushed away
    EXPECT_FALSE(contains(world.triggerOverlaps(), gate, pusherVolume));

    // One jump straight into the gate, with one step after it. A kinematic body that had gone to
    // sleep would miss the overlap.
    world.setBodyPose(pusher, {-3, 0.5f, 5}, kIdentity);
    world.step(kDt);
    EXPECT_TRUE(contains(world.triggerOverlaps(), gate, pusherVolume));
}

TEST_F(PhysicsWorldBodies, SwitchingKinematicAndDynamicAtRunTime) {
    const Handle ground = addGround();
    const Handle box = addBoxBody({0, 3, 0}, {1, 1, 1}, kinematicDesc());
    run(50);
    EXPECT_FLOAT_EQ(position(box).y, 3.0f);

    world.setKinematic(box, false);
    run(150);
    EXPECT_NEAR(position(box).y, 0.5f, 0.02f);

    // The order matters: the box is made kinematic before its ground is removed, so staying at 0.5
    // shows that nothing but the switch holds it.
    world.setKinematic(box, true);
    world.removeVolume(ground);
    run(50);
    EXPECT_NEAR(position(box).y, 0.5f, 0.02f);
    EXPECT_EQ(world.linearVelocity(box), glm::vec3(0));

    // There is nothing below any more. A second of fall takes it from 0.5 to about -4.4, so this
    // switch must also wake a body that has been still.
    world.setKinematic(box, false);
    run(50);
    EXPECT_LT(position(box).y, -2.0f);
}

TEST_F(PhysicsWorldBodies, SmallFastBodyDoesNotPassThroughThinGround) {
    addStatic({0, -0.1f, 0}, {20, 0.2f, 20});
    const Handle pebble = addBoxBody({0, 3, 0}, {0.1f, 0.1f, 0.1f});
    // 60 m/s is 1.2 m a step, six times the thickness of the ground. Testing positions at the end
    // of each step would miss the ground, so the path between them has to be tested.
    world.setLinearVelocity(pebble, {0, -60, 0});
    run(100);
    EXPECT_GT(position(pebble).y, 0.0f);
    EXPECT_LT(position(pebble).y, 0.2f);
}

TEST_F(PhysicsWorldBodies, SleepingBodyFallsWhenItsSupportGoes) {
    addStatic({0, -10.5f, 0}, {40, 1, 40});
    const Handle table = addStatic({0, -0.5f, 0}, {4, 1, 4});
    const Handle box = addBoxBody({0, 0.5f, 0}, {1, 1, 1});
    run(200);  // asleep by now
    // The table leaves without touching the box, so nothing in the contact itself wakes it; the
    // change of the static volume must. It then falls 10 m to the floor, whose top is at -10.
    world.setVolumePose(table, {10, -0.5f, 0}, kIdentity, glm::vec3(1));
    run(100);
    EXPECT_NEAR(position(box).y, -9.5f, 0.05f);

    const Handle shelf = addStatic({0, -5.0f, 0}, {4, 1, 4});
    world.setBodyPose(box, {0, -4.0f, 0}, kIdentity);
    run(200);
    EXPECT_NEAR(position(box).y, -4.0f, 0.05f);
    // The same for a support that is removed instead of moved. The shelf's top was at -4.5, which
    // held the box at -4.
    world.removeVolume(shelf);
    run(100);
    EXPECT_NEAR(position(box).y, -9.5f, 0.05f);
}

// ---------------------------------------------------------------------------------------------
// Volumes: frames, scale and hulls
// ---------------------------------------------------------------------------------------------

using PhysicsWorldVolumes = PhysicsWorldFixture;

TEST_F(PhysicsWorldVolumes, BodyVolumeUsesTheBodyFrame) {
    // Body turned 90 degrees about Y: its local +Z points to world +X.
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    PhysicsWorld::BodyDesc desc;
    desc.gravity = false;
    const Handle body = world.addBody(desc, {0, 0, 0}, turn);
    const Handle volume = world.addVolume(body, boxDesc({1, 1, 1}), {0, 0, 2}, kIdentity, glm::vec3(1));
    // No step has run since the volume was added, so ray picks must see changes at once. The ray
    // meets the top face at y = 0.5, that is 4.5 below its start at 5. A volume placed without the
    // body's turn would be at z = 2 and be missed.
    const auto hit = world.raycast({2, 5, 0}, {0, -1, 0}, 10, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->volume, volume);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_EQ(world.bodyOfVolume(volume), body);
}

TEST_F(PhysicsWorldVolumes, MovingAndScalingAVolume) {
    const Handle wall = addStatic({0, 0, 10}, {2, 2, 2});
    world.setVolumePose(wall, {0, 0, 20}, kIdentity, glm::vec3(1));
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 19.0f, 1e-3f);
    // Scale multiplies the described size: 2 x 4 = 8, so the near face lies 4 in front of z = 20,
    // at 16. Before the scaling it was at 19.
    world.setVolumePose(wall, {0, 0, 20}, kIdentity, glm::vec3(4));
    hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 16.0f, 1e-3f);

    // A body's volume moved relative to the body.
    const Handle body = addBoxBody({5, 0, 0}, {1, 1, 1}, kinematicDesc());
    const Handle part = world.addVolume(body, boxDesc({1, 1, 1}), {0, 0, 0}, kIdentity, glm::vec3(1));
    // The pose is relative to the body at x = 5, so the part moves to (5, 3, 0) and its top at 3.5
    // is 6.5 below the ray's start. The body itself must not move with it.
    world.setVolumePose(part, {0, 3, 0}, kIdentity, glm::vec3(1));
    hit = world.raycast({5, 10, 0}, {0, -1, 0}, 100, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->volume, part);
    EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
    EXPECT_FLOAT_EQ(position(body).x, 5.0f);
}

struct RestCase {
    std::string name;
    // A function and not a ready description, so the hull points are built when the case runs.
    std::function<PhysicsWorld::VolumeDesc()> volume;
    glm::vec3 scale;
    float restHeight;  // of the node, when resting upright on the ground
    // gtest finds this by name and prints the case's name where it would otherwise dump the
    // object's bytes.
    friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
};

class PhysicsWorldRest : public PhysicsWorldFixture, public ::testing::WithParamInterface<RestCase> {};

// Dropped from 3, each shape must settle with its node as high as its lowest point lies below it.
// That shows a gap left by rounded edges or a scale that was applied wrongly.
TEST_P(PhysicsWorldRest, RestsAtItsTrueHeight) {
    const RestCase& c = GetParam();
    addGround();
    const Handle body = world.addBody({}, {0, 3, 0}, kIdentity);
    world.addVolume(body, c.volume(), glm::vec3(0), kIdentity, c.scale);
    run(200);
    EXPECT_NEAR(position(body).y, c.restHeight, 0.015f);
    EXPECT_GT(std::abs(rotation(body).w), 0.99f);
}

// A few heights: the box scaled by 0.5 in y gives 0.25, and the mirrored box of height 2 gives 1
// because a negative scale counts by its size. The cylinder is 2 high, so 1, or 0.5 at half scale.
// The plane is a slab reaching 0.01 below its node, shrunk from 10 m to 2 m a side.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsWorldRest,
    ::testing::Values(
        RestCase{"box", [] { return boxDesc({1, 1, 1}); }, glm::vec3(1), 0.5f},
        RestCase{"scaled_box", [] { return boxDesc({1, 1, 1}); }, {2, 0.5f, 2}, 0.25f},
        RestCase{"mirrored_box", [] { return boxDesc({1, 2, 1}); }, {-1, -1, 1}, 1.0f},
        RestCase{"hull_box", [] { return hullDesc(primitivePoints("box")); }, glm::vec3(1), 0.5f},
        RestCase{"hull_cylinder", [] { return hullDesc(primitivePoints("cylinder")); }, glm::vec3(1), 1.0f},
        RestCase{"hull_cone", [] { return hullDesc(primitivePoints("cone")); }, glm::vec3(1), 0.5f},
        RestCase{"hull_wedge", [] { return hullDesc(primitivePoints("wedge")); }, glm::vec3(1), 0.5f},
        RestCase{"hull_scaled_cylinder", [] { return hullDesc(primitivePoints("cylinder")); }, {3, 0.5f, 3}, 0.5f},
        RestCase{"hull_plane", [] { return hullDesc(primitivePoints("plane")); }, {0.2f, 1, 0.2f}, 0.01f}),
    [](const ::testing::TestParamInfo<RestCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Triggers and contacts
// ---------------------------------------------------------------------------------------------

using PhysicsWorldTriggers = PhysicsWorldFixture;

// Neither side is dynamic, so an engine that skips such pairs by default would report nothing. The
// overlap must show in the step after the move, last while the mover stays, and be gone in the
// step after it leaves.
TEST_F(PhysicsWorldTriggers, KinematicBodyMovedIntoStaticTrigger) {
    const Handle trigger = addStatic({5, 1, 0}, {2, 2, 2}, true);
    Handle volume = 0;
    const Handle mover = addBoxBody({0, 1, 0}, {1, 1, 1}, kinematicDesc(), false, &volume);
    world.step(kDt);
    EXPECT_TRUE(world.triggerOverlaps().empty());
    world.setBodyPose(mover, {5, 1, 0}, kIdentity);
    world.step(kDt);
    // The whole list is compared, so it must hold this pair once and nothing besides.
    EXPECT_EQ(world.triggerOverlaps(), (std::vector<Pair>{{std::min(trigger, volume), std::max(trigger, volume)}}));
    world.step(kDt);
    EXPECT_TRUE(contains(world.triggerOverlaps(), trigger, volume));  // still inside
    world.setBodyPose(mover, {0, 1, 0}, kIdentity);
    world.step(kDt);
    EXPECT_TRUE(world.triggerOverlaps().empty());
}

TEST_F(PhysicsWorldTriggers, DynamicBodyFallsThroughStaticTrigger) {
    const Handle ground = addGround();
    const Handle zone = addStatic({0, 3, 0}, {4, 2, 4}, true);
    Handle volume = 0;
    const Handle box = addBoxBody({0, 7, 0}, {1, 1, 1}, {}, false, &volume);
    world.step(kDt);
    EXPECT_FALSE(contains(world.triggerOverlaps(), zone, volume));
    // The zone spans y = 2 to 4, and the box's lower face reaches it after falling 2.5 m, about
    // 0.7 s or 36 steps. All 100 steps run, so the box is already on its way to the ground
    // afterwards.
    EXPECT_TRUE(overlapSeenWithin(100, zone, volume));
    run(100);
    EXPECT_NEAR(position(box).y, 0.5f, 0.02f);  // the trigger did not hold it
    EXPECT_FALSE(contains(world.triggerOverlaps(), zone, volume));
    EXPECT_TRUE(contains(world.solidContacts(), ground, volume));
    // An overlap with a trigger belongs in the trigger list alone, even though both volumes met on
    // the way down.
    EXPECT_FALSE(contains(world.solidContacts(), zone, volume));
}

TEST_F(PhysicsWorldTriggers, KinematicTriggerPassesOverADynamicBody) {
    addGround();
    Handle boxVolume = 0;
    const Handle box = addBoxBody({0, 0.5f, 0}, {1, 1, 1}, {}, false, &boxVolume);
    Handle sensor = 0;
    const Handle scanner = addBoxBody({-5, 0.5f, 0}, {1, 2, 1}, kinematicDesc(), true, &sensor);
    // Lets the box settle and go to sleep first, so that the position taken next is a true rest
    // and any later shift would come from the scanner.
    run(100);
    const glm::vec3 rest = position(box);
    bool seen = false;
    for (int i = 1; i <= 100; ++i) {
        // 0.1 m a step from -5 to 5. The two overlap while the centres are less than 1 m apart in
        // x, so roughly 20 steps see the pair.
        world.setBodyPose(scanner, {-5 + 0.1f * float(i), 0.5f, 0}, kIdentity);
        world.step(kDt);
        seen = seen || contains(world.triggerOverlaps(), sensor, boxVolume);
    }
    EXPECT_TRUE(seen);
    EXPECT_FALSE(contains(world.triggerOverlaps(), sensor, boxVolume));  // left again at x = 5
    EXPECT_LT(glm::length(position(box) - rest), 1e-3f);  // a trigger never pushes
}

TEST_F(PhysicsWorldTriggers, TriggerChildOfKinematicBodyAgainstStaticSolid) {
    const Handle wall = addStatic({10, 1, 2}, {1, 2, 1});
    const Handle carrier = addBoxBody({0, 1, 0}, {1, 1, 1}, kinematicDesc());
    // The sensor sits 2 m ahead of the carrier's own box. When the carrier reaches x = 10, the
    // sensor lies exactly on the wall while the carrier's box ends at z = 0.5, a metre short of
    // it.
    const Handle sensor = world.addVolume(carrier, boxDesc({1, 1, 1}, true), {0, 0, 2}, kIdentity, glm::vec3(1));
    world.step(kDt);
    EXPECT_TRUE(world.triggerOverlaps().empty());
    world.setBodyPose(carrier, {10, 1, 0}, kIdentity);
    world.step(kDt);
    EXPECT_TRUE(contains(world.triggerOverlaps(), sensor, wall));
    // Exactly one pair: the carrier's own box must not show up against the sensor or the wall.
    EXPECT_EQ(world.triggerOverlaps().size(), 1u);
    world.setBodyPose(carrier, {10, 1, -5}, kIdentity);
    world.step(kDt);
    EXPECT_TRUE(world.triggerOverlaps().empty());
}

// Three boxes lie inside each other, two of them triggers. They overlap fully in each step, so an
// empty list shows that pairs within a body are left out.
TEST_F(PhysicsWorldTriggers, VolumesOfOneBodyNeverPair) {
    Handle solid = 0;
    const Handle body = addBoxBody({0, 1, 0}, {1, 1, 1}, kinematicDesc(), false, &solid);
    world.addVolume(body, boxDesc({2, 2, 2}, true), glm::vec3(0), kIdentity, glm::vec3(1));
    world.addVolume(body, boxDesc({3, 3, 3}, true), glm::vec3(0), kIdentity, glm::vec3(1));
    run(3);
    EXPECT_TRUE(world.triggerOverlaps().empty());
}

TEST_F(PhysicsWorldTriggers, TriggerAndSolidSwitchAtRunTime) {
    const Handle ground = addGround();
    Handle stone = 0;
    const Handle body = addBoxBody({0, 3, 0}, {1, 1, 1}, {}, true, &stone);
    // The falling volume is the trigger this time and the ground is solid. The pair must be
    // reported and the body must pass, ending below -1 since all 100 steps run.
    EXPECT_TRUE(overlapSeenWithin(100, ground, stone));
    EXPECT_LT(position(body).y, -1.0f);  // fell through as a trigger

    world.setBodyPose(body, {0, 3, 0}, kIdentity);
    // The body has been falling for 2 s. Without clearing its speed it would hit the ground hard
    // from its new place and might not be at rest when checked.
    world.setLinearVelocity(body, glm::vec3(0));
    world.setVolumeTrigger(stone, false);
    run(200);
    EXPECT_NEAR(position(body).y, 0.5f, 0.02f);
    EXPECT_TRUE(contains(world.solidContacts(), ground, stone));
    EXPECT_TRUE(world.triggerOverlaps().empty());

    world.setVolumeTrigger(stone, true);  // asleep on the ground, yet it must drop through
    run(50);
    EXPECT_LT(position(body).y, -1.0f);
}

// Nothing here can move, and the pair is reported all the same. The rule that a script hears of a
// contact only when a body is involved is not applied at this level.
TEST_F(PhysicsWorldTriggers, StaticTriggerTouchingStaticSolidIsReported) {
    const Handle ground = addGround();
    const Handle zone = addStatic({0, 0, 0}, {2, 2, 2}, true);
    world.step(kDt);
    EXPECT_TRUE(contains(world.triggerOverlaps(), zone, ground));
}

// Static hulls and zones with no body near: whether they touch is told from the shapes as for
// any pair, however deep the overlap (a sphere sunk into the zone, one grazing it, one inside
// another zone), and a hull just apart from the zone is no pair.
TEST_F(PhysicsWorldTriggers, StaticZoneAgainstStaticHullsTouchesOnlyWhereTheyMeet) {
    struct Case {
        const char* what;
        glm::vec3 at;
        bool hullIsTrigger;
        bool touching;
    };
    // The zone reaches 1 from its centre and the sphere 0.5, so along x they meet below 1.5: 1.45
    // grazes and 1.6 is apart. At (1.45, 1.45) the nearest zone edge is 0.64 away, more than 0.5,
    // although the bounding boxes overlap. That case fails if bounds are compared instead of
    // shapes.
    const Case cases[] = {
        {"sunk in the zone", {0, 0.2f, 0}, false, true},
        {"grazing its side", {1.45f, 0, 0}, false, true},
        {"a trigger inside it", {0, -0.3f, 0.2f}, true, true},
        {"apart from it", {1.6f, 0, 0}, false, false},
        {"apart across a corner", {1.45f, 1.45f, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld w;
        const Handle zone = w.addVolume(0, boxDesc({2, 2, 2}, true), glm::vec3(0), kIdentity, glm::vec3(1));
        PhysicsWorld::VolumeDesc sphere = hullDesc(primitivePoints("sphere"));
        sphere.trigger = c.hullIsTrigger;
        const Handle hull = w.addVolume(0, sphere, c.at, kIdentity, glm::vec3(1));
        w.step(kDt);
        EXPECT_EQ(contains(w.triggerOverlaps(), zone, hull), c.touching);
    }
}

// A static zone that has long found what it overlaps still sees static solids placed, moved
// in and moved out later, and a body that falls asleep inside it.
TEST_F(PhysicsWorldTriggers, SettledStaticZoneSeesLaterStaticChangesAndSleepingBodies) {
    // The zone covers y = 4 to 6 and reaches 1 m in x and z. The shelf, the sleeping crate and the
    // later post all lie within it.
    const Handle zone = addStatic({0, 5, 0}, {2, 2, 2}, true);
    addGround();
    Handle crate = 0;
    addBoxBody({0, 4.6f, 0}, {0.5f, 0.5f, 0.5f}, {}, false, &crate);
    addStatic({0, 4.3f, 0}, {1, 0.2f, 1});  // a shelf in the zone for the crate
    run(300);  // the crate sleeps on the shelf
    EXPECT_TRUE(contains(world.triggerOverlaps(), zone, crate));

    const Handle post = addStatic({0.5f, 5, 0}, {0.2f, 0.2f, 0.2f});
    world.step(kDt);
    EXPECT_TRUE(contains(world.triggerOverlaps(), zone, post));
    // At z = 1.15 the post's near face is at 1.05, just 5 cm past the zone's side at 1, so a stale
    // pair or a padded bound would still show it as inside.
    world.setVolumePose(post, {0.5f, 5, 1.15f}, kIdentity, glm::vec3(1));  // out of the zone
    run(2);
    EXPECT_FALSE(contains(world.triggerOverlaps(), zone, post));
    world.setVolumePose(post, {0.5f, 5, 0.5f}, kIdentity, glm::vec3(1));
    run(2);
    EXPECT_TRUE(contains(world.triggerOverlaps(), zone, post));
    // The crate has been asleep throughout. Looking again at the static solids must not drop the
    // overlap with it.
    EXPECT_TRUE(contains(world.triggerOverlaps(), zone, crate));
}

using PhysicsWorldContacts = PhysicsWorldFixture;

TEST_F(PhysicsWorldContacts, SolidContactsNeedADynamicBody) {
    const Handle ground = addGround();
    Handle lower = 0, upper = 0, platform = 0;
    addBoxBody({0, 0.5f, 0}, {1, 1, 1}, {}, false, &lower);
    // Starts 0.1 above its resting place, so it drops onto the lower box and both settle into a
    // stack.
    addBoxBody({0, 1.6f, 0}, {1, 1, 1}, {}, false, &upper);
    addBoxBody({5, 0.5f, 0}, {1, 1, 1}, kinematicDesc(), false, &platform);  // kinematic on static: no pair
    run(100);
    const std::vector<Pair> expected{{std::min(ground, lower), std::max(ground, lower)},
                                     {std::min(lower, upper), std::max(lower, upper)}};
    // The whole list is compared, order included: ground with lower, then lower with upper. The
    // kinematic platform standing on the ground adds nothing.
    EXPECT_EQ(world.solidContacts(), expected);
}

// A body of one unturned volume collides with that volume's shape, one of a turned volume with
// a compound: the switch either way keeps the node where it is and the body on the ground.
TEST_F(PhysicsWorldBodies, TurningItsOnlyVolumeKeepsTheBodyInPlace) {
    addGround();
    const Handle body = world.addBody({}, {0, 2, 0}, kIdentity);
    const Handle part = world.addVolume(body, hullDesc(primitivePoints("wedge")), {0, 0, 0.5f}, kIdentity, glm::vec3(1));
    run(100);
    EXPECT_NEAR(position(body).y, 0.5f, 0.015f);
    const glm::vec3 before = position(body);
    // Turning the wedge moves the centre of mass, so the offset between it and the node has to be
    // worked out anew. The check right after, with no step between, catches a node that jumps.
    world.setVolumePose(part, {0, 0, 0.5f}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)), glm::vec3(1));
    EXPECT_NEAR(glm::distance(position(body), before), 0.0f, 1e-5f);
    run(100);
    EXPECT_NEAR(position(body).y, 0.5f, 0.015f);
    // At z = 0.9 the ray passes 0.4 in front of the volume's centre. The turned slope is there 0.4
    // below that centre, about 0.1 above the ground; unturned it would be near 0.9, so the limit
    // of 0.3 tells them apart.
    const auto hit = world.raycast({0, 5, 0.9f}, {0, -1, 0}, 10, false);  // the turned slope is low at +Z now
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->volume, part);
    EXPECT_LT(hit->point.y, 0.3f);
    world.setVolumePose(part, {0, 0, 0.5f}, kIdentity, glm::vec3(1));
    run(100);
    EXPECT_NEAR(position(body).y, 0.5f, 0.015f);
    EXPECT_GT(std::abs(rotation(body).w), 0.99f);
}

// Bodies of one mesh at one scale share its hull: removing some leaves the others whole.
TEST_F(PhysicsWorldBodies, BodiesSharingAHullOutliveEachOther) {
    addGround();
    std::vector<Handle> bodies;
    for (int i = 0; i < 3; ++i) {
        bodies.push_back(world.addBody({}, {3.0f * float(i), 2, 0}, kIdentity));
        world.addVolume(bodies.back(), hullDesc(primitivePoints("cone")), glm::vec3(0), kIdentity, glm::vec3(1));
    }
    // Two of the three go before any step runs. If removing a body freed the shape for all, the
    // last cone would have nothing to land with.
    world.removeBody(bodies[0]);
    world.removeBody(bodies[1]);
    run(150);
    EXPECT_NEAR(position(bodies[2]).y, 0.5f, 0.015f);
}

TEST_F(PhysicsWorldContacts, ContactNamesTheVolumeOfACompoundBody) {
    addGround();
    // The block's top is at y = 1 under the right panel; under the left one there is just the
    // ground. The list must name the panel that touched, not whichever volume the body had first.
    const Handle block = addStatic({2, 0.5f, 0}, {1, 1, 1});
    const Handle body = world.addBody({}, {0, 2.0f, 0}, kIdentity);
    const Handle left = world.addVolume(body, boxDesc({1, 0.2f, 1}), {-2, 0, 0}, kIdentity, glm::vec3(1));
    const Handle right = world.addVolume(body, boxDesc({1, 0.2f, 1}), {2, 0, 0}, kIdentity, glm::vec3(1));
    bool rightOnBlock = false, leftOnBlock = false;
    // Looks at each step because the first touch tips the body, and the pair may be over again
    // before the run ends.
    for (int i = 0; i < 60; ++i) {
        world.step(kDt);
        rightOnBlock = rightOnBlock || contains(world.solidContacts(), block, right);
        leftOnBlock = leftOnBlock || contains(world.solidContacts(), block, left);
    }
    EXPECT_TRUE(rightOnBlock);
    EXPECT_FALSE(leftOnBlock);
}

// ---------------------------------------------------------------------------------------------
// Ray picks
// ---------------------------------------------------------------------------------------------

using PhysicsWorldRaycast = PhysicsWorldFixture;

TEST_F(PhysicsWorldRaycast, NearestVolumeWithOrWithoutTriggers) {
    const Handle zone = addStatic({0, 0, 5}, {1, 1, 1}, true);
    const Handle wall = addStatic({0, 0, 10}, {1, 1, 1});
    Handle crate = 0;
    addBoxBody({0, 0, 15}, {1, 1, 1}, kinematicDesc(), false, &crate);

    // The direction has length 2 on purpose. The distance must still come out in world units, 4.5
    // to the near face, so the ray has to be normalised first.
    auto hit = world.raycast({0, 0, 0}, {0, 0, 2}, 100, true);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->volume, zone);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);

    hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->volume, wall);

    world.removeVolume(wall);
    hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->volume, crate);
    EXPECT_NEAR(hit->distance, 14.5f, 1e-3f);

    // The crate's face is at 14.5, beyond the length of 10.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 10, false).has_value());   // too short
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, -1}, 100, true).has_value());  // wrong way
}

// A hit at distance 0 on the surrounding zone would hide the whole scene from a camera inside it.
// The ray must ignore what it starts in and report the wall's face at 2.5.
TEST_F(PhysicsWorldRaycast, RayStartingInsideAVolumeSkipsIt) {
    addStatic({0, 0, 0}, {10, 10, 10}, true);  // the camera stands in a trigger zone
    const Handle wall = addStatic({0, 0, 3}, {1, 1, 1});
    const auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100, true);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->volume, wall);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
}

TEST_F(PhysicsWorldRaycast, BodyWithoutSolidVolumeIsNotHit) {
    // A body may exist before its first volume is added. Whatever shape stands in for it until
    // then must not be found by a ray.
    const Handle ghost = world.addBody({}, {0, 0, 5}, kIdentity);
    (void)ghost;
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, true).has_value());
}

// ---------------------------------------------------------------------------------------------
// Vehicles
// ---------------------------------------------------------------------------------------------

// A truck of two boxes on a large flat ground, settled on its wheels.
class PhysicsWorldVehicles : public PhysicsWorldFixture {
protected:
    void SetUp() override {
        // 600 m a side, so no drive in these cases reaches the edge.
        addGround(600);
        PhysicsWorld::BodyDesc desc;
        desc.mass = 1200;
        truck = world.addBody(desc, {0, 0.8f, 0}, kIdentity);
        // The lower box is 1 high and centred 0.5 above the node, so the node's height is also the
        // clearance under the chassis. The second box, further up and ahead, is the cab.
        world.addVolume(truck, chassis(boxDesc({2.2f, 1.0f, 4.5f}, false, {0, 0.5f, 0})), glm::vec3(0), kIdentity, glm::vec3(1));
        world.addVolume(truck, chassis(boxDesc({2.0f, 1.2f, 1.5f})), {0, 1.6f, 1.4f}, kIdentity, glm::vec3(1));
        vehicle = world.addVehicle(truck, {});
        // One second to drop from 0.8 onto the wheels, so the cases start from a standing truck.
        run(50);
    }
    // Marks a box as part of the chassis. Both truck boxes carry the flag, while the load that
    // joins the truck in a later case does not.
    static PhysicsWorld::VolumeDesc chassis(PhysicsWorld::VolumeDesc desc) {
        desc.chassis = true;
        return desc;
    }
    glm::vec3 forward() const { return rotation(truck) * glm::vec3(0, 0, 1); }
    // The cosine of the lean: 1 is level, 0.95 about 18 degrees and 0.9 about 26.
    float upright() const { return (rotation(truck) * glm::vec3(0, 1, 0)).y; }

    Handle truck = 0;
    Handle vehicle = 0;
};

TEST_F(PhysicsWorldVehicles, StandsStillOnItsWheels) {
    EXPECT_GT(position(truck).y, 0.05f);  // chassis clear of the ground
    EXPECT_LT(world.vehicleSpeedKmh(vehicle), 0.5f);
    EXPECT_EQ(world.vehicleDirection(vehicle), 0);
    EXPECT_GT(upright(), 0.999f);
}

TEST_F(PhysicsWorldVehicles, DrivesAheadWithinMaxSpeedThenBrakesToAStop) {
    world.setVehicleInput(vehicle, 1, 0);
    const float startZ = position(truck).z;
    int steps = 0;
    float topSpeed = 0;
    // The step limit ends the loop if the truck never gets there. At 25 km/h, about 6.9 m/s, 30 m
    // take 4.3 s, which leaves over half of the 10 s for speeding up.
    while (position(truck).z < startZ + 30 && steps < 500) {
        world.step(kDt);
        ++steps;
        topSpeed = std::max(topSpeed, world.vehicleSpeedKmh(vehicle));
        ASSERT_GT(upright(), 0.95f) << "step " << steps;
    }
    EXPECT_LT(steps, 500);  // 30 m within 10 s
    // 25 km/h is the limit that the default description is expected to give, plus 1 of tolerance.
    // The lower bound shows that the truck really comes close to it.
    EXPECT_LE(topSpeed, 25.0f + 1.0f);
    EXPECT_GT(topSpeed, 20.0f);
    EXPECT_EQ(world.vehicleDirection(vehicle), 1);
    EXPECT_NEAR(position(truck).x, 0.0f, 0.5f);  // straight on

    // Zero throttle is expected to brake and not let the truck roll on: it must stand within 3 s.
    world.setVehicleInput(vehicle, 0, 0);
    run(150);
    EXPECT_LT(world.vehicleSpeedKmh(vehicle), 0.5f);
    EXPECT_EQ(world.vehicleDirection(vehicle), 0);
    EXPECT_GT(upright(), 0.99f);
    const glm::vec3 parked = position(truck);
    // Two more seconds without input: a parked truck must not creep on its suspension.
    run(100);
    EXPECT_LT(glm::length(position(truck) - parked), 0.05f);
}

TEST_F(PhysicsWorldVehicles, ReversesWithNegativeThrottle) {
    // The truck is standing still here, so negative throttle means backward at once, with nothing
    // to brake first.
    world.setVehicleInput(vehicle, -1, 0);
    run(100);
    EXPECT_EQ(world.vehicleDirection(vehicle), -1);
    EXPECT_LT(position(truck).z, -3.0f);
    EXPECT_GT(world.vehicleSpeedKmh(vehicle), 5.0f);  // speed itself is never negative
}

TEST_F(PhysicsWorldVehicles, SteeringTurnsItWithoutTippingOver) {
    for (float steer : {1.0f, -1.0f}) {
        // Keeps the truck's current height, so it starts on its wheels and is not dropped or
        // pushed into the ground.
        world.setBodyPose(truck, {0, position(truck).y, 0}, kIdentity);
        world.setVehicleInput(vehicle, 1, steer);
        for (int i = 0; i < 100; ++i) {
            world.step(kDt);
            ASSERT_GT(upright(), 0.9f) << "steer " << steer << " step " << i;
        }
        // Multiplying by steer folds both directions into one check. Forward starts along +Z, so
        // 0.5 means a turn of at least 30 degrees toward the steered side.
        EXPECT_GT(forward().x * steer, 0.5f) << "steer " << steer;  // positive steer turns toward +X
        world.setVehicleInput(vehicle, 0, 0);
        // Four seconds to come to rest, so the next direction starts without speed left over from
        // this one.
        run(200);
        world.setBodyPose(truck, {0, position(truck).y, 0}, kIdentity);
        run(50);
    }
}

TEST_F(PhysicsWorldVehicles, MaxSpeedFollowsTheDescription) {
    // The first value is the speed limit checked below, set on a vehicle that already exists. 400
    // steps leave 8 s to settle at 10 km/h, with 0.5 allowed above it.
    world.setVehicleDesc(vehicle, {10, 1, 30});
    world.setVehicleInput(vehicle, 1, 0);
    float topSpeed = 0;
    for (int i = 0; i < 400; ++i) {
        world.step(kDt);
        topSpeed = std::max(topSpeed, world.vehicleSpeedKmh(vehicle));
    }
    EXPECT_LE(topSpeed, 10.5f);
    EXPECT_GT(topSpeed, 8.0f);
}

TEST_F(PhysicsWorldVehicles, HeavyDragStopsTheTruckAndKeepsItStopped) {
    world.setVehicleInput(vehicle, 1, 0);
    run(100);
    // The throttle is left at 1, so drag has to hold the truck against its motor: stopped after 5
    // steps, or 0.1 s, and within 5 cm of that spot for the next 2 s.
    world.setDrag(truck, 200);
    run(5);
    EXPECT_LT(world.vehicleSpeedKmh(vehicle), 1.0f);
    const glm::vec3 held = position(truck);
    run(100);
    EXPECT_LT(std::abs(position(truck).z - held.z), 0.05f);
}

TEST_F(PhysicsWorldVehicles, ALoadJoiningOrLeavingTheBodyLeavesTheWheelsUnderTheChassis) {
    const float height = position(truck).y;
    // Carried at the front, above the ground: the body's shape and centre of mass change.
    const Handle load = world.addVolume(truck, boxDesc({1.5f, 0.8f, 1.2f}), {0, 0.6f, 3.0f}, kIdentity, glm::vec3(1));
    run(100);
    EXPECT_NEAR(position(truck).y, height, 0.05f);
    EXPECT_GT(upright(), 0.99f);
    world.removeVolume(load);
    run(100);
    // The tolerance is tighter than with the load on: once it is gone the springs carry what they
    // did before, so the height must return.
    EXPECT_NEAR(position(truck).y, height, 0.01f);
    const float startZ = position(truck).z;
    // Driving off shows that the wheels still touch the ground and take input after the shape was
    // rebuilt twice.
    world.setVehicleInput(vehicle, 1, 0);
    run(100);
    EXPECT_GT(position(truck).z - startZ, 3.0f);
}

TEST_F(PhysicsWorldVehicles, WheelRaysIgnoreTriggers) {
    const float height = position(truck).y;
    // The trigger reaches from the ground up to y = 1. If the wheel rays took it for ground, they
    // would find it higher than the real one and the truck would lift.
    addStatic({0, 0.5f, 0}, {20, 1.0f, 20}, true);  // a trigger the wheels stand in
    run(50);
    EXPECT_NEAR(position(truck).y, height, 0.01f);
}

TEST_F(PhysicsWorldVehicles, IdleWhileKinematic) {
    world.setKinematic(truck, true);
    // The input is given while the truck is kinematic and must have no effect yet. It is not given
    // again after the switch back, so it has to be remembered for the truck to drive off.
    world.setVehicleInput(vehicle, 1, 1);
    const glm::vec3 held = position(truck);
    run(50);
    EXPECT_EQ(position(truck), held);
    EXPECT_EQ(world.vehicleDirection(vehicle), 0);
    world.setKinematic(truck, false);
    run(100);
    EXPECT_EQ(world.vehicleDirection(vehicle), 1);
}

// ---------------------------------------------------------------------------------------------
// Robustness and determinism
// ---------------------------------------------------------------------------------------------

struct BadInputCase {
    std::string name;
    // Changes a world in which the handles are already known: 1 is the ground's volume, 2 the
    // box's body and 3 its volume. Some cases use 1 and 2 directly.
    std::function<void(PhysicsWorld&)> apply;
    friend void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }
};

class PhysicsWorldBadInput : public PhysicsWorldFixture, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(PhysicsWorldBadInput, NeverYieldsNaNOrCrashes) {
    addGround();
    const Handle box = addBoxBody({0, 2, 0}, {1, 1, 1});
    GetParam().apply(world);
    for (int i = 0; i < 100; ++i) {
        world.step(kDt);
        // Picks run between the steps too, because a broken bounding volume may first show up in a
        // query.
        world.raycast({0, 10, 0}, {0, -1, 0}, 20, true);
    }
    // Every handle the case could have made.
    for (Handle h = 1; h < 20; ++h) {
        glm::vec3 p(0);
        glm::quat q = kIdentity;
        world.bodyPose(h, p, q);
        EXPECT_TRUE(finite(p) && finite(q)) << "handle " << h;
        EXPECT_TRUE(finite(world.linearVelocity(h))) << "handle " << h;
        EXPECT_TRUE(std::isfinite(world.vehicleSpeedKmh(h)));
    }
    // Not crashing is not enough: the good box must have landed as if nothing had happened, so a
    // bad object must not spoil its neighbours.
    EXPECT_NEAR(position(box).y, 0.5f, 0.05f);  // the world still works
}

PhysicsWorld::BodyDesc massDesc(float mass) {
    PhysicsWorld::BodyDesc desc;
    desc.mass = mass;
    return desc;
}

// The default place is 3 m to the side of the good box, so the faulty body does not land on it and
// disturb the final height check.
void addBody(PhysicsWorld& w, PhysicsWorld::BodyDesc desc, PhysicsWorld::VolumeDesc volume, glm::vec3 position = {3, 2, 0},
             glm::quat rotation = kIdentity, glm::vec3 scale = glm::vec3(1)) {
    const Handle body = w.addBody(desc, position, rotation);
    w.addVolume(body, volume, glm::vec3(0), kIdentity, scale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsWorldBadInput,
    ::testing::Values(
        BadInputCase{"zero_mass", [](PhysicsWorld& w) { addBody(w, massDesc(0), boxDesc({1, 1, 1})); }},
        BadInputCase{"negative_mass", [](PhysicsWorld& w) { addBody(w, massDesc(-5), boxDesc({1, 1, 1})); }},
        BadInputCase{"nan_mass", [](PhysicsWorld& w) { addBody(w, massDesc(kNaN), boxDesc({1, 1, 1})); }},
        BadInputCase{"huge_mass", [](PhysicsWorld& w) { addBody(w, massDesc(1e30f), boxDesc({1, 1, 1})); }},
        BadInputCase{"zero_size", [](PhysicsWorld& w) { addBody(w, {}, boxDesc({0, 0, 0})); }},
        BadInputCase{"negative_size", [](PhysicsWorld& w) { addBody(w, {}, boxDesc({-1, 2, -3})); }},
        BadInputCase{"nan_size", [](PhysicsWorld& w) { addBody(w, {}, boxDesc({kNaN, 1, kInf})); }},
        BadInputCase{"nan_center", [](PhysicsWorld& w) { addBody(w, {}, boxDesc({1, 1, 1}, false, {kNaN, 0, 0})); }},
        BadInputCase{"nan_position", [](PhysicsWorld& w) { addBody(w, {}, boxDesc({1, 1, 1}), {kNaN, 2, kInf}); }},
        BadInputCase{"nan_rotation", [](PhysicsWorld& w) { addBody(w, {}, boxDesc({1, 1, 1}), {3, 2, 0}, glm::quat(kNaN, 0, 0, 0)); }},
        BadInputCase{"zero_rotation", [](PhysicsWorld& w) { addBody(w, {}, boxDesc({1, 1, 1}), {3, 2, 0}, glm::quat(0, 0, 0, 0)); }},
        BadInputCase{"zero_scale", [](PhysicsWorld& w) { addBody(w, {}, boxDesc({1, 1, 1}), {3, 2, 0}, kIdentity, glm::vec3(0)); }},
        BadInputCase{"nan_scale", [](PhysicsWorld& w) { addBody(w, {}, boxDesc({1, 1, 1}), {3, 2, 0}, kIdentity, {kNaN, 1, 1}); }},
        BadInputCase{"empty_hull", [](PhysicsWorld& w) { addBody(w, {}, hullDesc({})); }},
        BadInputCase{"flat_hull", [](PhysicsWorld& w) { addBody(w, {}, hullDesc({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}})); }},
        BadInputCase{"nan_hull", [](PhysicsWorld& w) { addBody(w, {}, hullDesc({{kNaN, 0, 0}, {1, kInf, 0}})); }},
        BadInputCase{"nan_velocity_and_drag",
                     [](PhysicsWorld& w) {
                         w.setLinearVelocity(2, {kNaN, kInf, -kInf});
                         w.setDrag(2, kNaN);
                         w.setMass(2, -1);
                     }},
        BadInputCase{"nan_pose_updates",
                     [](PhysicsWorld& w) {
                         // The NaN pose is followed at once by a good one, so a refused pose must
                         // leave the body able to take the next.
                         w.setBodyPose(2, {kNaN, 2, 0}, glm::quat(kNaN, kNaN, 0, 0));
                         w.setBodyPose(2, {0, 2, 0}, kIdentity);
                         // This is the ground. A scale with one NaN and a rotation of length 0
                         // must still leave something solid with its top at y = 0, or the box's
                         // final height would be wrong.
                         w.setVolumePose(1, {0, -0.5f, 0}, glm::quat(0, 0, 0, 0), {40, kNaN, 40});
                     }},
        BadInputCase{"nan_steps",
                     [](PhysicsWorld& w) {
                         // None of these is a usable length of time, so each call must leave the
                         // world as it was. An infinite step taken at face value would turn
                         // positions into infinities.
                         w.step(kNaN);
                         w.step(-1);
                         w.step(0);
                         w.step(kInf);
                     }},
        BadInputCase{"bad_rays",
                     [](PhysicsWorld& w) {
                         // No direction, no origin, no length and a negative length each give no
                         // hit. An infinite length is the exception: it is a valid way to say "as
                         // far as it goes".
                         EXPECT_FALSE(w.raycast({0, 5, 0}, {0, 0, 0}, 10, true).has_value());
                         EXPECT_FALSE(w.raycast({kNaN, 5, 0}, {0, -1, 0}, 10, true).has_value());
                         EXPECT_FALSE(w.raycast({0, 5, 0}, {0, -1, 0}, kNaN, true).has_value());
                         EXPECT_FALSE(w.raycast({0, 5, 0}, {0, -1, 0}, -1, true).has_value());
                         EXPECT_TRUE(w.raycast({0, 5, 0}, {0, -1, 0}, kInf, true).has_value());
                     }},
        BadInputCase{"bad_vehicle",
                     [](PhysicsWorld& w) {
                         const Handle body = w.addBody({}, {5, 1, 0}, kIdentity);
                         w.addVolume(body, boxDesc({2, 1, 4}), glm::vec3(0), kIdentity, glm::vec3(1));
                         const Handle v = w.addVehicle(body, {kNaN, -kInf, kNaN});
                         w.setVehicleInput(v, kNaN, kInf);
                         // The vehicle is given bad values twice, on creation and on change, since
                         // both ways in need the same care.
                         w.setVehicleDesc(v, {-5, kNaN, 1e9f});
                     }},
        BadInputCase{"unknown_handles",
                     [](PhysicsWorld& w) {
                         const Handle unknown = 999;
                         // 0 is never a real handle, so it serves as the answer for failure.
                         // Passed as a body it means the static world, which is why an unknown
                         // handle must not be treated like 0.
                         EXPECT_EQ(w.addVolume(unknown, boxDesc({1, 1, 1}), glm::vec3(0), kIdentity, glm::vec3(1)), 0u);
                         EXPECT_EQ(w.addVehicle(unknown, {}), 0u);
                         EXPECT_EQ(w.addVehicle(1, {}), 0u);  // a volume, not a body
                         w.removeBody(unknown);
                         // Handles share one number range, so each call has to check the kind as
                         // well. If this removed the ground, or the later removeVolume(2) removed
                         // the box, the final height check would fail.
                         w.removeBody(1);
                         w.removeVolume(unknown);
                         w.removeVolume(2);  // a body, not a volume
                         w.removeVehicle(unknown);
                         w.setBodyPose(unknown, {1, 1, 1}, kIdentity);
                         w.setKinematic(unknown, true);
                         w.setFreeze(unknown, {true, true, true}, {true, true, true});
                         w.setVolumeTrigger(unknown, true);
                         w.setVolumePose(unknown, {1, 1, 1}, kIdentity, glm::vec3(1));
                         w.setVehicleInput(unknown, 1, 1);
                         glm::vec3 p(7);
                         glm::quat q = kIdentity;
                         w.bodyPose(unknown, p, q);
                         // The outputs must be left exactly as the caller set them.
                         EXPECT_EQ(p, glm::vec3(7));
                         EXPECT_EQ(w.bodyOfVolume(unknown), 0u);
                         EXPECT_EQ(w.vehicleDirection(unknown), 0);
                     }}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.name; });

TEST_F(PhysicsWorldBodies, NonPositiveMassActsAsMassOne) {
    // In free space a 1 kg box running into a resting one of equal mass shares its speed.
    for (float mass : {0.0f, -3.0f, kNaN}) {
        PhysicsWorld w;
        PhysicsWorld::BodyDesc desc;
        desc.gravity = false;
        const Handle hammer = w.addBody(desc, {0, 0, 0}, kIdentity);
        w.addVolume(hammer, boxDesc({1, 1, 1}), glm::vec3(0), kIdentity, glm::vec3(1));
        desc.mass = mass;
        const Handle anvil = w.addBody(desc, {2, 0, 0}, kIdentity);
        w.addVolume(anvil, boxDesc({1, 1, 1}), glm::vec3(0), kIdentity, glm::vec3(1));
        // The faces are 1 m apart, so at 2 m/s they meet after 0.5 s, halfway through the run. Two
        // equal masses that move on together share the speed: 2 x 1 / (1 + 1) = 1 m/s each. Had
        // the bad mass become 3, say, it would be 0.5.
        w.setLinearVelocity(hammer, {2, 0, 0});
        for (int i = 0; i < 50; ++i) w.step(kDt);
        EXPECT_NEAR(w.linearVelocity(anvil).x, 1.0f, 0.1f) << "mass " << mass;
        EXPECT_NEAR(w.linearVelocity(hammer).x, 1.0f, 0.1f) << "mass " << mass;
    }
}

TEST_F(PhysicsWorldBodies, RemovingABodyRemovesItsVolumesAndVehicle) {
    Handle volume = 0;
    const Handle body = addBoxBody({0, 0, 5}, {1, 1, 1}, kinematicDesc(), false, &volume);
    const Handle vehicle = world.addVehicle(body, {});
    // The vehicle still has throttle when its body goes, so the steps that follow would touch a
    // freed body if the vehicle were left behind.
    world.setVehicleInput(vehicle, 1, 0);
    world.removeBody(body);
    run(5);
    EXPECT_EQ(world.bodyOfVolume(volume), 0u);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, true).has_value());
    world.removeVolume(volume);    // already gone: ignored
    world.removeVehicle(vehicle);  // already gone: ignored
}

// A busy little level: a pile, a kinematic sweeper with a trigger, a driving vehicle.
std::vector<float> simulateLevel(PhysicsWorld& w) {
    // The order of the calls is part of the test, because handles are given out as things are
    // added and the trace records them.
    w.addVolume(0, boxDesc({60, 1, 60}), {0, -0.5f, 0}, kIdentity, glm::vec3(1));
    std::vector<Handle> bodies;
    for (int i = 0; i < 12; ++i) {
        const Handle b = w.addBody({}, {float(i % 3) * 0.4f, 1.0f + 1.2f * float(i), float(i % 2) * 0.3f},
                                   glm::angleAxis(0.3f * float(i), glm::vec3(0, 1, 0)));
        // Cylinder hulls and boxes in turn, all at half scale, so the pile mixes both kinds of
        // shape.
        w.addVolume(b, i % 2 ? boxDesc({1, 1, 1}) : hullDesc(primitivePoints("cylinder")), glm::vec3(0), kIdentity, glm::vec3(0.5f));
        bodies.push_back(b);
    }
    const Handle sweeper = w.addBody(kinematicDesc(), {-6, 0.5f, 0}, kIdentity);
    w.addVolume(sweeper, boxDesc({1, 1, 3}), glm::vec3(0), kIdentity, glm::vec3(1));
    w.addVolume(sweeper, boxDesc({2, 2, 2}, true), {0, 0, 2}, kIdentity, glm::vec3(1));
    bodies.push_back(sweeper);
    const Handle truck = w.addBody(massDesc(800), {10, 1, 0}, kIdentity);
    w.addVolume(truck, boxDesc({2, 1, 4}), glm::vec3(0), kIdentity, glm::vec3(1));
    const Handle vehicle = w.addVehicle(truck, {});
    bodies.push_back(truck);

    std::vector<float> trace;
    for (int step = 0; step < 300; ++step) {
        // The sweeper crosses from -6 to about 6 at 4 cm a step while turning. Its place is worked
        // out from the step number, not added up, so it is the same in each run.
        w.setBodyPose(sweeper, {-6 + 0.04f * float(step), 0.5f, 0}, glm::angleAxis(0.01f * float(step), glm::vec3(0, 1, 0)));
        // Forward for 150 steps, then backward at half throttle, with the steering changing sides
        // every 50 steps, so the trace covers driving, braking and turning.
        w.setVehicleInput(vehicle, step < 150 ? 1.0f : -0.5f, step % 100 < 50 ? 0.5f : -0.5f);
        w.step(kDt);
        // Packs a pair into one number: handles 3 and 31 give 3031. With the few dozen handles
        // made here the packing is unique, and a float holds such whole numbers exactly.
        for (const Pair& p : w.triggerOverlaps()) trace.push_back(float(p.a * 1000 + p.b));
    }
    for (Handle b : bodies) {
        glm::vec3 p;
        glm::quat q;
        w.bodyPose(b, p, q);
        // The seven numbers of each final pose follow the pairs, so a difference in motion shows
        // even when the overlaps agree.
        trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return trace;
}

std::vector<float> simulateLevel() {
    PhysicsWorld w;
    return simulateLevel(w);
}

bool bitIdentical(const std::vector<float>& a, const std::vector<float>& b) {
    // The sizes are compared first, since memcmp reads as many bytes as a holds. Comparing bytes
    // is stricter than ==, which takes 0 and -0 for equal.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(PhysicsWorldDeterminism, SameCallsGiveBitIdenticalPoses) {
    // Each call makes a world of its own, so a result that hung on addresses or leftover memory
    // would show up here as a difference.
    EXPECT_TRUE(bitIdentical(simulateLevel(), simulateLevel()));
}

// Another scene first, left mid-motion with contacts, sleepers, a vehicle and hulls of other
// sizes; after the reset the level runs exactly as in a new world, handles included.
TEST(PhysicsWorldDeterminism, ALevelBuiltAfterAResetRunsAsInANewWorld) {
    // The reference comes from a world that has had nothing else in it.
    const std::vector<float> fresh = simulateLevel();
    PhysicsWorld w;
    w.addVolume(0, boxDesc({20, 1, 20}), {0, -0.5f, 0}, kIdentity, glm::vec3(1));
    for (int i = 0; i < 8; ++i) {
        const Handle b = w.addBody({}, {0.2f * float(i), 0.5f + 1.1f * float(i), 0}, kIdentity);
        w.addVolume(b, hullDesc(primitivePoints(i % 2 ? "sphere" : "cylinder")), glm::vec3(0), kIdentity, glm::vec3(0.8f));
        w.addVolume(b, boxDesc({1, 1, 1}, true), glm::vec3(0), kIdentity, glm::vec3(1));
    }
    const Handle truck = w.addBody({}, {5, 1, 0}, kIdentity);
    w.addVolume(truck, boxDesc({2, 1, 4}), glm::vec3(0), kIdentity, glm::vec3(1));
    w.setVehicleInput(w.addVehicle(truck, {}), 1, 0.3f);
    for (int i = 0; i < 120; ++i) w.step(kDt);
    // Makes sure that there is something to clear, so the empty list after the reset says
    // something.
    ASSERT_FALSE(w.solidContacts().empty());

    w.reset();
    EXPECT_TRUE(w.solidContacts().empty());
    // A ray that would have met the old ground shows that the volumes are gone from queries at
    // once, without a step.
    EXPECT_FALSE(w.raycast({0, 10, 0}, {0, -1, 0}, 100, true).has_value());
    EXPECT_TRUE(bitIdentical(simulateLevel(w), fresh));
    // A second round: now the reset follows the level itself, with its sleepers and its driven
    // truck, and the next run must match again.
    w.reset();
    EXPECT_TRUE(bitIdentical(simulateLevel(w), fresh));
}

TEST(PhysicsWorldLifetime, DestroyingAWorldThatStillHoldsObjects) {
    auto w = std::make_unique<PhysicsWorld>();
    w->addVolume(0, boxDesc({10, 1, 10}), glm::vec3(0), kIdentity, glm::vec3(1));
    const Handle body = w->addBody({}, {0, 3, 0}, kIdentity);
    w->addVolume(body, boxDesc({1, 1, 1}), glm::vec3(0), kIdentity, glm::vec3(1));
    w->addVolume(body, boxDesc({1, 1, 1}, true), {0, 1, 0}, kIdentity, glm::vec3(1));
    w->addVehicle(body, {});
    for (int i = 0; i < 10; ++i) w->step(kDt);
    // This is unique_ptr's reset(), which destroys the world; it is not PhysicsWorld::reset(). The
    // destructor has to take down a body, its solid and trigger volumes and a vehicle that nobody
    // removed.
    w.reset();  // must not crash or leak into the next world
    SUCCEED();
}

// ---------------------------------------------------------------------------------------------
// Primitive point sets
// ---------------------------------------------------------------------------------------------

struct PrimitiveCase {
    std::string mesh;
    // The exact number of points is part of the contract, so a change in how finely the round
    // shapes are cut has to be made here as well.
    std::size_t count;
    glm::vec3 lo, hi;
    friend void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.mesh; }
};

class PhysicsWorldPrimitives : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PhysicsWorldPrimitives, BoundsAndPointCount) {
    const PrimitiveCase& c = GetParam();
    const std::vector<glm::vec3> points = primitivePoints(c.mesh);
    // Asserted before points[0] is read, as an empty list has no first element.
    ASSERT_EQ(points.size(), c.count);
    glm::vec3 lo = points[0], hi = points[0];
    for (const glm::vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    for (int i = 0; i < 3; ++i) {
        // Each axis is checked on its own so that a failure names the axis. Shapes differ in where
        // they sit: the plane's top is at 0 and its body lies below, while most are centred.
        EXPECT_NEAR(lo[i], c.lo[i], 1e-5f) << c.mesh << " axis " << i;
        EXPECT_NEAR(hi[i], c.hi[i], 1e-5f) << c.mesh << " axis " << i;
    }
}

// The cylinder is 2 high and the others at most 1. The sphere has 2 + 112 = 114 points. "teapot"
// expects the same 8 points and bounds as the box, which a name with no shape of its own falls
// back to.
INSTANTIATE_TEST_SUITE_P(
    Meshes, PhysicsWorldPrimitives,
    ::testing::Values(PrimitiveCase{"box", 8, glm::vec3(-0.5f), glm::vec3(0.5f)},
                      PrimitiveCase{"cylinder", 32, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      PrimitiveCase{"sphere", 2 + 7 * 16, glm::vec3(-0.5f), glm::vec3(0.5f)},
                      PrimitiveCase{"plane", 8, {-5, -0.01f, -5}, {5, 0, 5}},
                      PrimitiveCase{"cone", 17, glm::vec3(-0.5f), glm::vec3(0.5f)},
                      PrimitiveCase{"wedge", 6, glm::vec3(-0.5f), glm::vec3(0.5f)},
                      PrimitiveCase{"teapot", 8, glm::vec3(-0.5f), glm::vec3(0.5f)}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& info) { return info.param.mesh; });

// Checks the radius of each point, which bounds alone would miss: a square of the right width has
// the same bounds as a circle. For the cone just the points below the middle are checked, since
// the tip has no radius.
TEST(PhysicsWorldPrimitiveShapes, RoundPointsLieOnTheirSurface) {
    for (const glm::vec3& p : primitivePoints("sphere")) EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
    for (const glm::vec3& p : primitivePoints("cylinder")) EXPECT_NEAR(std::hypot(p.x, p.z), 0.5f, 1e-5f);
    for (const glm::vec3& p : primitivePoints("cone"))
        if (p.y < 0) {
            EXPECT_NEAR(std::hypot(p.x, p.z), 0.5f, 1e-5f);
        }
}

// Fixes which way the wedge faces: the points of the top edge are at z = 0.5 and the slope falls
// toward -Z. The test that turns a wedge on its body depends on this.
TEST(PhysicsWorldPrimitiveShapes, WedgeSlopeRisesTowardPlusZ) {
    int bottom = 0;
    for (const glm::vec3& p : primitivePoints("wedge")) {
        if (p.y > 0) {
            EXPECT_FLOAT_EQ(p.z, 0.5f);  // the top edge is at the back
        }
        if (p.y < 0) ++bottom;
    }
    EXPECT_EQ(bottom, 4);  // a full bottom face
}

} // namespace
} // namespace gw
