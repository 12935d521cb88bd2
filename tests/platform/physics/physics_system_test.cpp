// The physics glue through the engine: contacts and their order around the physics-step hook,
// pairs dropped without an end, delivery to body nodes, falling and resting, vehicles, freezing,
// taps through the camera, re-parenting, run-time changes, bad values and colliding particles.
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/screen_tap.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Logs the physics hooks it gets as "label:hook:other".
class ContactProbe : public NodeScript {
public:
    std::string label;
    bool logSteps = false;   // also log "label:fixed" every physics step
    void fixedUpdate() override { if (logSteps) say("fixed"); }
    void onTriggerEnter(Node& o) override { say("enter:" + o.name()); }
    void onTriggerStay(Node& o) override { say("stay:" + o.name()); }
    void onTriggerExit(Node& o) override { say("exit:" + o.name()); }
    void onCollisionEnter(Node& o) override { say("collide:" + o.name()); }
    void onParticleCollision(Node& o) override { say("particle:" + o.name()); }
    void onTap() override { say("tap"); }
    // Hook calls land in the engine's own log, the one take() and count() read, so the order of
    // the lines is the order in which the hooks ran.
    void say(const std::string& what) { engine().log().write(label + ":" + what); }
};

// The scene JSON made by probe() names this type and sets these two fields, so the strings here
// and there must match.
void registerProbe(Registry& r) {
    r.add<ContactProbe>("ContactProbe").field("label", &ContactProbe::label).field("logSteps", &ContactProbe::logSteps);
}

// Builds the component's JSON: probe("M", true) gives a ContactProbe with label "M" and logSteps
// true. The label goes in unescaped, so it must be plain text without quotes or backslashes.
std::string probe(const std::string& label, bool steps = false) {
    return std::string(R"({"type":"ContactProbe","fields":{"label":")") + label + "\",\"logSteps\":" + (steps ? "true" : "false") + "}}";
}

// A world whose frames last exactly one physics step each (after the start frame).
struct PhysicsFixture {
    test::TestWorld w{registerProbe};
    // Builds scene "S" from a JSON list of nodes and starts it. The assertion prints the whole log
    // on failure, since a scene that does not load explains itself there.
    void start(const std::string& nodes) {
        w.scene("S", nodes);
        ASSERT_TRUE(w.start()) << w.logText();
    }
    void steps(int n) { for (int i = 0; i < n; ++i) w.engine->frame(0.02); }
    // Rounds instead of truncating, so a quotient that comes out a hair under a whole number does
    // not lose a step: seconds(1.2) is 60 steps.
    void seconds(double s) { steps(static_cast<int>(std::lround(s / 0.02))); }
    // A missing path fails the test with the path in the message, but null is still returned and
    // the caller goes on with it.
    Node* node(const std::string& p) { Node* n = w.node(p); EXPECT_NE(n, nullptr) << p; return n; }
    // The log lines written since the last call.
    std::vector<std::string> take() {
        // The lines are copied out before the log is cleared, so each call starts a new window for
        // count(), warnings() and the next take().
        std::vector<std::string> out = w.engine->log().lines();
        w.engine->log().clear();
        return out;
    }
    // Counts whole-line matches and leaves the log alone, so several counts can be taken over the
    // same stretch since the last take().
    int count(const std::string& line) const {
        int k = 0;
        for (auto& l : w.engine->log().lines()) k += l == line;
        return k;
    }
    int warnings() const {
        int k = 0;
        // Searching backwards from position 0 can match at the start of the line and nowhere else,
        // which makes this a prefix test.
        for (auto& l : w.engine->log().lines()) k += l.rfind("warning: ", 0) == 0;
        return k;
    }
    // Writes through the registered field instead of the C++ member, handing over the engine and
    // the component's node as context. Tests of run-time changes use it so that the field's own
    // setter runs.
    void set(Component& c, const std::string& field, const Json& v) {
        c.type()->field(field)->set(c, v, PathContext{w.engine.get(), &c.node()});
    }
};

// The box is 1 high and centred at y = -0.5, so its top is y = 0 and it reaches 30 m from the
// origin in x and z. A unit box resting on it has its node at y = 0.5. Without a Body it stays
// put.
const std::string kGround = R"({"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxVolume","fields":{"size":[60,1,60]}}]})";

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// ---- trigger contacts -----------------------------------------------------------------------

const std::string kZoneAndMover = R"([
    {"name":"Zone","components":[{"type":"BoxVolume","fields":{"size":[2,2,2],"trigger":true}},)" + probe("Z") + R"(]},
    {"name":"Mover","position":[-5,0,0],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume"},)" + probe("M", true) + R"(]}])";

// The zone covers -1 to 1 and the mover is a unit box, so it is outside at x = -5 and 5 and inside
// at 0.5. One step logs the fixed hook, then the enters, then the stays, with Zone before Mover as
// in the scene. The step that begins a contact already brings a stay; the step that ends it brings
// the exit and no stay.
TEST(PhysicsSystemTriggers, BeginStayEndFollowTheStepHookInTreeOrder) {
    PhysicsFixture f;
    f.start(kZoneAndMover);
    f.steps(1);
    EXPECT_EQ(f.take(), (std::vector<std::string>{"M:fixed"}));
    f.node("/Mover")->setPosition(Vec3(0.5f, 0, 0));
    f.steps(1);
    EXPECT_EQ(f.take(), (std::vector<std::string>{"M:fixed", "Z:enter:Mover", "M:enter:Zone", "Z:stay:Mover", "M:stay:Zone"}));
    f.steps(2);
    EXPECT_EQ(f.take(), (std::vector<std::string>{"M:fixed", "Z:stay:Mover", "M:stay:Zone", "M:fixed", "Z:stay:Mover", "M:stay:Zone"}));
    f.node("/Mover")->setPosition(Vec3(5, 0, 0));
    f.steps(2);
    EXPECT_EQ(f.take(), (std::vector<std::string>{"M:fixed", "Z:exit:Mover", "M:exit:Zone", "M:fixed"}));
}

TEST(PhysicsSystemTriggers, AKinematicBodyMovedByATweenEntersAndLeaves) {
    PhysicsFixture f;
    f.start(kZoneAndMover);
    // 10 m in 1 s is 0.2 m a step. The boxes overlap while the mover's centre is within 1.5 m of
    // the zone's, about 3 m or 15 steps, hence more than 10 stays. The extra 0.2 s lets the tween
    // finish outside.
    f.w.engine->tweens().moveLocal(*f.node("/Mover"), Vec3(5, 0, 0), 1.0f).setEase(Ease::Linear);
    f.seconds(1.2);
    EXPECT_EQ(f.count("M:enter:Zone"), 1);
    EXPECT_EQ(f.count("M:exit:Zone"), 1);
    EXPECT_GT(f.count("M:stay:Zone"), 10);
}

// What happens to the mover while it sits in the zone.
enum class Leave { Destroy, DisableVolume, Deactivate, DisableTriggerVolume };

class PhysicsSystemLeaveInside : public ::testing::TestWithParam<Leave> {};

// A pair that breaks because a side is destroyed, disabled or deactivated is forgotten silently:
// no exit and no further stay. When that side returns, still overlapping, the pair counts as new
// and both sides hear enter again.
TEST_P(PhysicsSystemLeaveInside, NoEndAndANewBeginWhenItComesBack) {
    PhysicsFixture f;
    f.start(kZoneAndMover);
    f.node("/Mover")->setPosition(Vec3(0, 0, 0));
    f.steps(3);
    // Drops the first enter and its stays, so the counts below start from zero while the overlap
    // is already under way.
    f.take();
    Node* mover = f.node("/Mover");
    // The volume to switch off is the zone's own in one case and the mover's in the others, so
    // both sides of the pair are tried.
    Component* volume = GetParam() == Leave::DisableTriggerVolume ? static_cast<Component*>(f.node("/Zone")->get<BoxVolume>())
                                                                  : mover->get<BoxVolume>();
    switch (GetParam()) {
    case Leave::Destroy: f.w.engine->destroy(mover); break;
    case Leave::DisableVolume:
    case Leave::DisableTriggerVolume: volume->setEnabled(false); break;
    case Leave::Deactivate: mover->setActive(false); break;
    }
    f.steps(3);
    EXPECT_EQ(f.count("Z:exit:Mover"), 0);
    EXPECT_EQ(f.count("M:exit:Zone"), 0);
    EXPECT_EQ(f.count("Z:stay:Mover"), 0);
    // A destroyed node cannot come back, so this case ends here, before anything touches the mover
    // again.
    if (GetParam() == Leave::Destroy) return;
    if (GetParam() == Leave::Deactivate) f.node("/Mover")->setActive(true);
    else volume->setEnabled(true);
    // A single step is enough for the renewed contact; the counts of 1 also show that nothing was
    // logged for it earlier.
    f.steps(1);
    EXPECT_EQ(f.count("Z:enter:Mover"), 1);
    EXPECT_EQ(f.count("M:enter:Zone"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsSystemLeaveInside,
                         ::testing::Values(Leave::Destroy, Leave::DisableVolume, Leave::Deactivate, Leave::DisableTriggerVolume));

TEST(PhysicsSystemTriggers, AHandlerThatDestroysTheOtherStopsTheRestOfThePair) {
    // Zone's enter destroys the mover: the mover's own enter and both stays are skipped.
    class Eater : public NodeScript {
    public:
        // Destroys the other node from inside the contact hook, while the pair is still being
        // delivered. Delivery therefore has to check again that a node is alive before each
        // further call.
        void onTriggerEnter(Node& o) override { engine().log().write("eat:" + o.name()); engine().destroy(o); }
    };
    test::TestWorld w([](Registry& r) { registerProbe(r); r.add<Eater>("Eater"); });
    w.scene("S", R"([
        {"name":"Zone","components":[{"type":"BoxVolume","fields":{"size":[2,2,2],"trigger":true}},{"type":"Eater"}]},
        {"name":"Mover","components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume"},)" + probe("M") + R"(]}])");
    ASSERT_TRUE(w.start());
    w.frame(3);
    EXPECT_TRUE(w.logHas("eat:Mover"));
    EXPECT_FALSE(w.logHas("M:enter:Zone"));
    EXPECT_FALSE(w.logHas("M:stay:Zone"));
    EXPECT_EQ(w.node("/Mover"), nullptr);
}

// A contact is named after the node that holds the volume, so Zone hears "Cab" and not "Truck". On
// the receiving side both the volume's node and its body's node are told, each once, in tree
// order.
TEST(PhysicsSystemTriggers, AChildVolumeReportsToItsBodyNodeAndEachScriptHearsAContactOnce) {
    PhysicsFixture f;
    f.start(R"([
        {"name":"Zone","components":[{"type":"BoxVolume","fields":{"size":[4,4,4],"trigger":true}},)" + probe("Z") + R"(]},
        {"name":"Truck","position":[10,0,0],"components":[{"type":"Body","fields":{"kinematic":true}},)" + probe("T") + R"(],
         "children":[{"name":"Cab","position":[0,0,1],"components":[{"type":"BoxVolume"},)" + probe("C") + R"(]}]},
        {"name":"Crate","position":[-10,0,0],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume"},)" + probe("K") + R"(]}])");
    // The cab sits 1 m ahead of the truck in z, so this puts its volume on the zone's centre. The
    // crate then overlaps the cab too, yet two solid kinematic volumes log nothing about each
    // other.
    f.node("/Truck")->setPosition(Vec3(0, 0, -1));
    f.node("/Crate")->setPosition(Vec3(0.5f, 0, 0.5f));
    f.steps(1);
    // The zone hears the cab's volume and the crate's; the truck hears through its child.
    EXPECT_EQ(f.take(), (std::vector<std::string>{"Z:enter:Cab", "Z:enter:Crate", "T:enter:Zone", "C:enter:Zone", "K:enter:Zone",
                                                  "Z:stay:Cab", "Z:stay:Crate", "T:stay:Zone", "C:stay:Zone", "K:stay:Zone"}));
}

TEST(PhysicsSystemTriggers, AChildVolumeMovedOnItsBodyFollowsEvenInTinySteps) {
    PhysicsFixture f;
    // The dozer is a dynamic body frozen on all axes, so it hangs at the origin of x and z and the
    // blade's local z equals its world z.
    f.start("[" + kGround + R"(,
        {"name":"Zone","position":[0,1,3],"components":[{"type":"BoxVolume","fields":{"size":[1,1,1],"trigger":true}},)" + probe("Z") + R"(]},
        {"name":"Dozer","position":[0,1,0],"components":[{"type":"Body","fields":{"mass":500,"freeze":["px","py","pz","rx","ry","rz"]}},{"type":"BoxVolume"}],
         "children":[{"name":"Blade","position":[0,0,1.5],"components":[{"type":"BoxVolume","fields":{"size":[1,0.2,0.2]}}]}]}])");
    Node* blade = f.node("/Dozer/Blade");
    // 0.05 mm a step, below the rounding threshold of one step: it still gets there.
    for (int i = 0; i < 24000 && f.count("Z:enter:Blade") == 0; ++i) {
        blade->setLocalPosition(blade->localPosition() + Vec3(0, 0, 0.00005f));
        // Steps the physics system directly instead of running whole frames. Contacts are
        // delivered within this call, which is why the loop condition can look for the enter line.
        f.w.engine->system<PhysicsSystem>().step(0.02f);
    }
    EXPECT_EQ(f.count("Z:enter:Blade"), 1);
    // The zone's near face is z = 2.5; the blade's far face reaches it at local z 2.4.
    EXPECT_NEAR(blade->localPosition().z, 2.4f, 0.01f);
}

// Zone and Rock overlap but neither has a Body, and Rig's trigger encloses Arm, which belongs to
// the same Body. Neither overlap may reach a script. PhysicsWorld's own list does include a static
// trigger on a static solid, so a body is a rule of this layer.
TEST(PhysicsSystemTriggers, PairsNeedABodyAndPartsOfOneBodyNeverPair) {
    PhysicsFixture f;
    f.start(R"([
        {"name":"Zone","components":[{"type":"BoxVolume","fields":{"size":[4,4,4],"trigger":true}},)" + probe("Z") + R"(]},
        {"name":"Rock","components":[{"type":"BoxVolume"},)" + probe("R") + R"(]},
        {"name":"Rig","position":[20,0,0],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume","fields":{"size":[3,3,3],"trigger":true}},)" + probe("G") + R"(],
         "children":[{"name":"Arm","components":[{"type":"BoxVolume"}]}]}])");
    f.steps(3);
    EXPECT_EQ(f.take(), std::vector<std::string>{});
}

TEST(PhysicsSystemTriggers, ABodyRestingInAZoneStaysEveryStepAfterItSettles) {
    PhysicsFixture f;
    f.start("[" + kGround + R"(,{"name":"Zone","position":[0,1,0],"components":[{"type":"BoxVolume","fields":{"size":[3,2,3],"trigger":true}},)" +
            probe("Z") + R"(]},{"name":"Crate","position":[0,0.5,0],"components":[{"type":"Body"},{"type":"BoxVolume"}]}])");
    f.seconds(3);   // long enough for the crate to come to rest
    f.take();
    // The crate no longer moves by now, but an unchanged overlap still has to bring exactly one
    // stay per step: 100 steps, 100 lines.
    f.steps(100);
    EXPECT_EQ(f.count("Z:stay:Crate"), 100);
    EXPECT_EQ(f.count("Z:exit:Crate"), 0);
}

// Areas pair with each other without a Body, and Button's non-trigger area still pairs with Middle
// and Far. The first step must already see the overlap that the scene starts with.
TEST(PhysicsSystemAreas, UIAreasReportEntriesWithoutBodiesFromTheFirstStep) {
    PhysicsFixture f;
    f.start(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Middle","components":[{"type":"Rect","fields":{"size":[200,200]}},{"type":"Area2D","fields":{"size":[200,200]}},)" + probe("M") + R"(]},
        {"name":"Button","components":[{"type":"Rect","fields":{"position":[50,0]}},{"type":"Area2D","fields":{"trigger":false}},)" + probe("B") + R"(]},
        {"name":"Far","components":[{"type":"Rect","fields":{"position":[600,0]}},{"type":"Area2D"},)" + probe("F") + R"(]}]}])");
    f.steps(1);
    EXPECT_EQ(f.take(), (std::vector<std::string>{"M:enter:Button", "B:enter:Middle", "M:stay:Button", "B:stay:Middle"}));
    // The position is written straight to the Rect member, so the areas have to be read afresh
    // each step. In the log below, the new pair's enters and stays come before the old pair's
    // exits.
    f.node("/Canvas/Button")->get<Rect>()->position = Vec2(600, 0);
    f.steps(1);
    EXPECT_EQ(f.take(), (std::vector<std::string>{"B:enter:Far", "F:enter:Button", "B:stay:Far", "F:stay:Button", "M:exit:Button", "B:exit:Middle"}));
    // As with volumes, a deactivated side drops the pair without an exit, so two more steps log
    // nothing at all.
    f.node("/Canvas/Far")->setActive(false);
    f.steps(2);
    EXPECT_EQ(f.take(), std::vector<std::string>{});
}

// ---- solid collisions -----------------------------------------------------------------------

TEST(PhysicsSystemCollisions, ALandingBodyBeginsOnceOnBothSides) {
    PhysicsFixture f;
    f.start(R"([{"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxVolume","fields":{"size":[60,1,60]}},)" + probe("G") + R"(]},
        {"name":"Box","position":[0,2,0],"components":[{"type":"Body"},{"type":"BoxVolume"},)" + probe("B") + R"(]}])");
    f.seconds(2);
    EXPECT_EQ(f.count("G:collide:Box"), 1);
    EXPECT_EQ(f.count("B:collide:Ground"), 1);
}

// ---- motion ---------------------------------------------------------------------------------

TEST(PhysicsSystemMotion, ADroppedBodyFallsAndRestsOnTheGround) {
    PhysicsFixture f;
    f.start("[" + kGround + R"(,{"name":"Box","position":[0,5,0],"rotation":[0,30,0],"components":[{"type":"Body","fields":{"mass":20}},{"type":"BoxVolume"}]}])");
    // Half a second of free fall is about 1.2 m, which takes the box from 5 to roughly 3.8, below
    // the 4 checked next.
    f.seconds(0.5);
    EXPECT_LT(f.node("/Box")->position().y, 4.f);
    f.seconds(3);
    Node* box = f.node("/Box");
    EXPECT_NEAR(box->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->position().x, 0.f, 0.05f);
    EXPECT_LT(glm::length(box->get<Body>()->velocity()), 0.05f);
}

// x = 40 is 10 m past the ground's edge at 30. Free fall covers about 19.6 m in 2 s and 78.5 m in
// 4 s, so the box is near -18.6 and then near -77.5; nothing may stop or clamp it on the way.
TEST(PhysicsSystemMotion, ABodyOffTheWorldsEdgeKeepsFalling) {
    PhysicsFixture f;
    f.start("[" + kGround + R"(,{"name":"Box","position":[40,1,0],"components":[{"type":"Body"},{"type":"BoxVolume"}]}])");
    f.seconds(2);
    float y2 = f.node("/Box")->position().y;
    f.seconds(2);
    float y4 = f.node("/Box")->position().y;
    EXPECT_LT(y2, -15.f);
    EXPECT_LT(y4, y2 - 30.f);
}

TEST(PhysicsSystemMotion, FreezingHoldsABodyWhereItIs) {
    PhysicsFixture f;
    f.start("[" + kGround + R"(,{"name":"Box","position":[0,8,0],"components":[{"type":"Body"},{"type":"BoxVolume"}]}])");
    f.seconds(0.5);
    Node* box = f.node("/Box");
    box->get<Body>()->setFreezeAll(true);
    Vec3 held = box->position();
    f.seconds(1);
    // Exact equality is meant: a frozen body is not integrated at all, so not even a rounding
    // error may show up after 50 steps.
    EXPECT_EQ(box->position(), held);
    EXPECT_EQ(box->get<Body>()->velocity(), Vec3(0.f));
    box->get<Body>()->setFreezeAll(false);
    f.seconds(0.5);
    EXPECT_LT(box->position().y, held.y - 0.5f);
}

// A node with a volume but no Body is static and hangs at y = 3. Adding the Body afterwards has to
// turn the existing volume into part of a dynamic body, which then drops 2.5 m and rests at 0.5.
TEST(PhysicsSystemMotion, ABodyAddedAtRunTimeFalls) {
    PhysicsFixture f;
    f.start("[" + kGround + R"(,{"name":"Stone","position":[0,3,0],"components":[{"type":"BoxVolume"}]}])");
    f.seconds(0.5);
    Node* stone = f.node("/Stone");
    EXPECT_FLOAT_EQ(stone->position().y, 3.f);
    stone->add<Body>();
    f.seconds(2);
    EXPECT_NEAR(stone->position().y, 0.5f, 0.03f);
}

TEST(PhysicsSystemMotion, SwitchingKinematicAndTriggerAtRunTime) {
    PhysicsFixture f;
    f.start("[" + kGround + R"(,{"name":"Box","position":[0,3,0],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume"},)" +
            probe("B") + "]}]");
    Node* box = f.node("/Box");
    f.seconds(0.5);
    EXPECT_FLOAT_EQ(box->position().y, 3.f);
    // Becoming dynamic must take hold on a body that has stood still for half a second, without
    // any push from outside.
    f.set(*box->get<Body>(), "kinematic", false);
    f.seconds(2);
    EXPECT_NEAR(box->position().y, 0.5f, 0.03f);
    // The ground turned trigger: the box falls through it and is told it entered.
    f.set(*f.node("/Ground")->get<BoxVolume>(), "trigger", true);
    f.seconds(0.6);
    EXPECT_LT(box->position().y, -0.5f);
    EXPECT_EQ(f.count("B:enter:Ground"), 1);
    // Kinematic again: it stops where it is.
    f.set(*box->get<Body>(), "kinematic", true);
    // The box is falling at this moment. Exact equality after 25 more steps shows that none of
    // that speed outlives the switch.
    Vec3 held = box->position();
    f.seconds(0.5);
    EXPECT_EQ(box->position(), held);
}

TEST(PhysicsSystemMotion, ReparentingKeepsTheWorldPoseAndTheBodyInStep) {
    PhysicsFixture f;
    f.start("[" + kGround + R"(,
        {"name":"Holder","position":[3,2,1],"rotation":[0,90,0],"components":[{"type":"Body","fields":{"kinematic":true}}]},
        {"name":"Crate","position":[0,0.5,0],"components":[{"type":"Body"},{"type":"BoxVolume"}]},
        {"name":"Piece","position":[0,10,20],"components":[{"type":"BoxVolume"},)" + probe("P") + R"(]},
        {"name":"Zone","position":[10,2,0],"components":[{"type":"BoxVolume","fields":{"size":[2,2,2],"trigger":true}},)" + probe("Z") + R"(]}])");
    f.seconds(0.5);
    Node* crate = f.node("/Crate");
    Vec3 rest = crate->position();
    // The holder stands elsewhere and is turned 90 degrees, so a kept world pose means that a new
    // local pose was worked out. It is checked at once and again after stepping, when a body left
    // at a stale pose would pull the node away.
    crate->setParent(f.node("/Holder"));
    EXPECT_NEAR(glm::distance(crate->position(), rest), 0.f, 1e-5f);
    f.seconds(0.5);
    EXPECT_NEAR(glm::distance(crate->position(), rest), 0.f, 0.01f);
    // A bare volume handed to a body moves with it and pairs through it.
    Node* piece = f.node("/Piece");
    // The piece was static. Under Holder it becomes a volume of Holder's kinematic body, which is
    // what lets it pair with the zone at all.
    piece->setParent(f.node("/Holder"));
    piece->setLocalPosition(Vec3(0, 0, 0));
    // The holder is still at x = 3 and the zone spans 9 to 11, so this step proves the piece is
    // outside before the move.
    f.steps(1);
    EXPECT_EQ(f.count("Z:enter:Piece"), 0);
    f.node("/Holder")->setPosition(Vec3(10, 2, 0));
    f.steps(1);
    EXPECT_EQ(f.count("Z:enter:Piece"), 1);
    EXPECT_EQ(f.count("P:enter:Zone"), 1);
}

// ---- vehicles -------------------------------------------------------------------------------

const std::string kTruck = R"({"name":"Truck","position":[0,1.2,0],"components":[
    {"type":"Body","fields":{"mass":1500}},{"type":"BoxVolume","fields":{"size":[2,1,4]}},
    {"type":"Vehicle","fields":{"playerControl":true,"maxSpeed":30}}]})";

// The throttle axis reaches the vehicle because playerControl is on, and the truck drives toward
// +Z. Drag is raised while the throttle is still at 1, so it has to beat the motor and not just
// slow a coasting truck.
TEST(PhysicsSystemVehicles, ThrottleDrivesAndDragTwoHundredStopsItWithinTwoSeconds) {
    PhysicsFixture f;
    f.start("[" + kGround + "," + kTruck + "]");
    auto* v = f.node("/Truck")->get<Vehicle>();
    f.w.engine->setAxis("Throttle", 1);
    f.seconds(3);
    EXPECT_EQ(v->throttle, 1.f);
    EXPECT_GT(v->speed(), 10.f);
    EXPECT_EQ(v->direction(), 1);
    EXPECT_GT(f.node("/Truck")->position().z, 5.f);
    f.set(*f.node("/Truck")->get<Body>(), "drag", 200.f);
    f.seconds(2);
    EXPECT_LT(v->speed(), 1.f);
    // Once the throttle is released the leftover creep dies out too, and the direction goes back
    // to 0 for standing still.
    f.w.engine->setAxis("Throttle", 0);
    f.seconds(0.5);
    EXPECT_LT(v->speed(), 0.1f);
    EXPECT_EQ(v->direction(), 0);
}

// With playerControl off the axis is not copied to the vehicle, so its throttle stays 0 although
// the axis holds 1.
TEST(PhysicsSystemVehicles, WithPlayerControlOffTheThrottleIsIgnored) {
    PhysicsFixture f;
    f.start("[" + kGround + "," + kTruck + "]");
    Node* truck = f.node("/Truck");
    auto* v = truck->get<Vehicle>();
    f.set(*v, "playerControl", false);
    f.w.engine->setAxis("Throttle", 1);
    f.seconds(0.5);   // settles on its wheels
    Vec3 start = truck->position();
    f.seconds(2);
    EXPECT_EQ(v->throttle, 0.f);
    EXPECT_LT(v->speed(), 0.5f);
    EXPECT_LT(std::abs(truck->position().z - start.z), 0.1f);
    // Here the member is set directly, without the field setter. The flag must be read while
    // running, because the axis is not set again and the truck still has to drive off.
    v->playerControl = true;
    f.seconds(1);
    EXPECT_GT(v->speed(), 3.f);
}

TEST(PhysicsSystemVehicles, MaxSpeedSetAtRunTimeCapsTheSpeed) {
    PhysicsFixture f;
    f.start("[" + kGround + "," + kTruck + "]");
    auto* v = f.node("/Truck")->get<Vehicle>();
    // The scene gives 30; the new limit of 8 has to apply to a vehicle that already exists. After
    // 4 s of full throttle the speed sits at the limit.
    f.set(*v, "maxSpeed", 8.f);
    f.w.engine->setAxis("Throttle", 1);
    f.seconds(4);
    EXPECT_NEAR(v->speed(), 8.f, 1.f);
}

// ---- taps -----------------------------------------------------------------------------------

TEST(PhysicsSystemTaps, AScreenTapPicksTheNearestEnabledVolumeThroughTheCamera) {
    PhysicsFixture f;
    f.start(R"([
        {"name":"Cam","position":[0,1,-10],"components":[{"type":"Camera","fields":{"fov":60}}]},
        {"name":"Near","position":[0,1,0],"components":[{"type":"BoxVolume"},)" + probe("N") + R"(]},
        {"name":"Far","position":[0,1,5],"components":[{"type":"BoxVolume","fields":{"trigger":true}},)" + probe("F") + R"(]},
        {"name":"Right","position":[3,1,0],"components":[{"type":"BoxVolume"},)" + probe("R") + R"(]}])");
    const Vec2 screen(800, 600);
    // The camera looks along +Z and pixel (400, 300) is the centre of the screen, so Near and Far
    // lie on one ray. The call returns the picked node and also runs its onTap, as the log check
    // further down shows.
    EXPECT_EQ(tapScreen(*f.w.engine, Vec2(400, 300), screen), f.node("/Near"));
    // 3 m right at 10 m: x = 3 / (10 tan 30° · 4/3) of the half-width.
    EXPECT_EQ(tapScreen(*f.w.engine, Vec2(556, 300), screen), f.node("/Right"));
    EXPECT_EQ(tapScreen(*f.w.engine, Vec2(400, 10), screen), nullptr);
    f.node("/Near")->get<BoxVolume>()->setEnabled(false);
    // With Near's volume off the ray goes on to Far, whose volume is a trigger: triggers can be
    // tapped as well.
    EXPECT_EQ(tapScreen(*f.w.engine, Vec2(400, 300), screen), f.node("/Far"));
    EXPECT_EQ(f.take(), (std::vector<std::string>{"N:tap", "R:tap", "F:tap"}));
    f.node("/Cam")->setActive(false);
    // Without an active camera there is no ray, so the tap gives null even though Far still lies
    // behind that pixel.
    EXPECT_EQ(tapScreen(*f.w.engine, Vec2(400, 300), screen), nullptr);
}

// ---- determinism ----------------------------------------------------------------------------

std::string pileNodes() {
    std::string nodes = "[" + kGround + R"(,{"name":"Zone","position":[0,0.5,0],"components":[{"type":"BoxVolume","fields":{"size":[3,1,3],"trigger":true}},)" +
                        probe("Z") + "]}";
    // Six boxes, staggered and tilted so that they tumble through the zone. Box 2, for example,
    // starts at (-0.1, 4.2, 0.4) turned 34 degrees about x.
    for (int i = 0; i < 6; ++i)
        nodes += R"(,{"name":"B)" + std::to_string(i) + R"(","position":[)" + std::to_string(0.3 * i - 0.7) + "," + std::to_string(2 + 1.1 * i) +
                 "," + std::to_string(0.2 * i) + R"(],"rotation":[)" + std::to_string(17 * i) + R"(,0,0],"components":[{"type":"Body"},{"type":"BoxVolume"},)" +
                 probe("B" + std::to_string(i)) + "]}";
    return nodes + "]";
}

std::vector<std::string> pileLog() {
    PhysicsFixture f;
    f.start(pileNodes());
    f.seconds(4);
    std::vector<std::string> out = f.take();
    // The end positions are added to the contact log, so two runs that hear the same contacts but
    // come to rest elsewhere still differ, down to the six decimals printed.
    for (int i = 0; i < 6; ++i) {
        Vec3 p = f.node("/B" + std::to_string(i))->position();
        out.push_back(std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z));
    }
    return out;
}

// The pile's contacts and its exact poses (every bit), played as the scene loaded after `first`.
std::vector<std::string> pileLogAfter(const std::string& first) {
    PhysicsFixture f;
    f.w.scene("First", first);
    f.w.scene("S", pileNodes());
    EXPECT_TRUE(f.w.start("First")) << f.w.logText();
    // The first scene is left in mid-action. Its length is fixed, so both calls of this function
    // reach the load after the same number of steps.
    f.seconds(1.5);
    f.w.engine->loadScene("S");
    // Drops what the first scene logged, so the result holds the pile and nothing else.
    f.take();
    f.seconds(4);
    std::vector<std::string> out = f.take();
    char text[160];
    for (int i = 0; i < 6; ++i) {
        const Node* n = f.node("/B" + std::to_string(i));
        const Vec3 p = n->position();
        const Quat q = n->rotation();
        // %a prints the exact binary value, so equal text means equal bits. Seven floats need at
        // most about 16 characters each plus blanks, which fits the 160 of the buffer.
        std::snprintf(text, sizeof text, "%a %a %a %a %a %a %a", p.x, p.y, p.z, q.x, q.y, q.z, q.w);
        out.push_back(text);
    }
    return out;
}

TEST(PhysicsSystemDeterminism, ASceneLoadedAfterABusyOnePlaysAsIfItWereTheFirst) {
    std::string busy = "[" + kGround + R"(,{"name":"Truck","position":[6,1,0],"components":[{"type":"Body","fields":{"mass":900}},
        {"type":"BoxVolume","fields":{"size":[2,1,4]}},{"type":"Vehicle","fields":{"playerControl":true}}]})";
    // Eight falling rocks, cones and spheres in turn, with mesh volumes. With the truck they leave
    // the physics far from its starting state when the pile is loaded.
    for (int i = 0; i < 8; ++i)
        busy += R"(,{"name":"Rock","position":[)" + std::to_string(0.2 * i) + "," + std::to_string(1 + 1.2 * i) +
                R"(,0],"scale":[0.7,0.7,0.7],"components":[{"type":"Body"},{"type":"MeshRenderer","fields":{"mesh":")" +
                (i % 2 ? "sphere" : "cone") + R"("}},{"type":"MeshVolume"},)" + probe("R") + "]}";
    const std::vector<std::string> first = pileLogAfter("[]");
    // Guards the comparison below: two empty logs would be equal and prove nothing.
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(pileLogAfter(busy + "]"), first);
}

TEST(PhysicsSystemDeterminism, TheSameSceneGivesTheSameContactsTwice) {
    // Each call builds its own engine, so nothing is shared between the two runs except the scene
    // text.
    auto a = pileLog();
    auto b = pileLog();
    EXPECT_GT(a.size(), 100u);
    EXPECT_EQ(a, b);
}

// ---- bad values -----------------------------------------------------------------------------

struct BadCase {
    const char* name;
    const char* components;
};

class PhysicsSystemBadValues : public ::testing::TestWithParam<BadCase> {};

// A bad value is reported once when the component comes to life and is then replaced by something
// usable. Switching the node off and on rebuilds its physics, and that must not repeat the
// warning.
TEST_P(PhysicsSystemBadValues, OneWarningAndNoNaN) {
    PhysicsFixture f;
    f.start("[" + kGround + R"(,{"name":"Bad","position":[0,2,0],"components":)" + GetParam().components + "}]");
    f.seconds(1);
    EXPECT_EQ(f.warnings(), 1) << f.w.logText();
    Node* bad = f.node("/Bad");
    bad->setActive(false);
    bad->setActive(true);
    f.seconds(1);
    EXPECT_EQ(f.warnings(), 1) << f.w.logText();
    EXPECT_TRUE(finite(bad->position()));
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsSystemBadValues, ::testing::Values(
    BadCase{"NegativeMass", R"([{"type":"Body","fields":{"mass":-1}},{"type":"BoxVolume"}])"},
    BadCase{"ZeroMass", R"([{"type":"Body","fields":{"mass":0}},{"type":"BoxVolume"}])"},
    BadCase{"NegativeDrag", R"([{"type":"Body","fields":{"drag":-3}},{"type":"BoxVolume"}])"},
    BadCase{"ZeroSize", R"([{"type":"Body"},{"type":"BoxVolume","fields":{"size":[0,1,1]}}])"},
    BadCase{"NegativeSize", R"([{"type":"Body"},{"type":"BoxVolume","fields":{"size":[-1,-2,-1]}}])"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsSystemBadValuesAtRunTime, NaNMassAndNaNPositionsNeverReachTheNodes) {
    PhysicsFixture f;
    f.start("[" + kGround + R"(,{"name":"Box","position":[0,2,0],"components":[{"type":"Body"},{"type":"BoxVolume"}]}])");
    Node* box = f.node("/Box");
    // The NaN mass is refused at the setter: one warning, and the member holds 1 instead. The
    // position set below is a second way in, past any field.
    f.set(*box->get<Body>(), "mass", std::nan(""));
    EXPECT_EQ(f.warnings(), 1);
    EXPECT_EQ(box->get<Body>()->mass, 1.f);
    box->setPosition(Vec3(std::nanf(""), 1, 0));
    f.seconds(1);
    EXPECT_TRUE(finite(box->position()));
    EXPECT_TRUE(finite(box->get<Body>()->velocity()));
}

// ---- particles ------------------------------------------------------------------------------

const std::string kPour = R"([
    {"name":"Pile","components":[{"type":"BoxVolume","fields":{"size":[4,0.5,4]}},)" + probe("P") + R"(]},
    {"name":"Hopper","position":[0,4,0],"rotation":[90,0,0],"components":[{"type":"Particles","fields":{"preset":"sand","collision":true}},)" +
                          probe("H") + R"(,{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume"}]}])";

TEST(PhysicsSystemParticles, CollidingParticlesHitVolumesAndTellBothSides) {
    PhysicsFixture f;
    f.start(kPour);
    // The rest depends on the sand pouring down: a turn of 90 degrees about x must point forward
    // at -Y. It is an assertion because the hit counts would mean nothing otherwise.
    ASSERT_LT(f.node("/Hopper")->forward().y, -0.99f);
    f.seconds(2);
    int hits = f.count("H:particle:Pile");
    EXPECT_GT(hits, 20);
    // Every hit is told to the emitter and to the volume that was hit, so the two counts must be
    // equal.
    EXPECT_EQ(f.count("P:particle:Hopper"), hits);
    EXPECT_LE(f.w.engine->system<PhysicsSystem>().particles().liveCount(*f.node("/Hopper")->get<Particles>()), ParticleSystem::kMaxParticles);
}

TEST(PhysicsSystemParticles, StopEmittingAndInactiveNodesBringNoHits) {
    PhysicsFixture f;
    f.start(kPour);
    auto* p = f.node("/Hopper")->get<Particles>();
    f.seconds(1);
    p->Stop();
    // Stop() ends the supply but leaves particles in the air, so their hits are waited out and
    // dropped before the silent second is measured.
    f.seconds(1.5);   // those in flight land
    f.take();
    f.seconds(1);
    EXPECT_EQ(f.count("H:particle:Pile"), 0);
    p->Play();
    // Play() with emitting off must still bring nothing: both have to be on before new particles
    // appear.
    p->emitting = false;
    f.seconds(1);
    EXPECT_EQ(f.count("H:particle:Pile"), 0);
    p->emitting = true;
    f.seconds(1);
    EXPECT_GT(f.count("H:particle:Pile"), 0);
    f.node("/Hopper")->setActive(false);
    // The log is cleared after the switch, so any hit found later would come from particles still
    // simulated for an inactive node. The live count of 0 shows they were removed.
    f.take();
    f.seconds(1);
    EXPECT_EQ(f.count("H:particle:Pile"), 0);
    EXPECT_EQ(f.w.engine->system<PhysicsSystem>().particles().liveCount(*p), 0);
}

TEST(PhysicsSystemParticles, TriggersAreHitAndEffectsWithoutCollisionAreNotSimulated) {
    PhysicsFixture f;
    std::string nodes = kPour;
    // The 17 is the length of the text searched for, closing brace included; the two must change
    // together. If kPour no longer held that text, find() would give npos and replace() would
    // throw.
    nodes.replace(nodes.find(R"("size":[4,0.5,4]})"), 17, R"("size":[4,0.5,4],"trigger":true})");
    f.start(nodes);
    f.seconds(1.5);
    EXPECT_GT(f.count("P:particle:Hopper"), 0);
    // Particles are in flight when collision goes off. They must stop reporting too, so the count
    // has to be 0 from here on and not just after they land.
    f.node("/Hopper")->get<Particles>()->collision = false;
    f.take();
    f.seconds(1);
    EXPECT_EQ(f.count("P:particle:Hopper"), 0);
}

TEST(PhysicsSystemParticles, AHitOnAChildVolumeReachesItsBodyToo) {
    PhysicsFixture f;
    f.start(R"([
        {"name":"Truck","components":[{"type":"Body","fields":{"kinematic":true}},)" + probe("T") + R"(],
         "children":[{"name":"Bed","components":[{"type":"BoxVolume","fields":{"size":[4,0.5,4]}},)" + probe("D") + R"(]}]},
        {"name":"Hopper","position":[0,4,0],"rotation":[90,0,0],"components":[{"type":"Particles","fields":{"preset":"sand","collision":true}},)" +
            probe("H") + R"(]}])");
    f.seconds(2);
    // Landing starts after about 0.6 s, leaving 1.4 s at 30 a second, or some 42 hits; 30 leaves a
    // margin.
    int hits = f.count("H:particle:Bed");
    EXPECT_GT(hits, 30);    // sand lands at 30 a second, after 0.6 s of fall
    EXPECT_EQ(f.count("D:particle:Hopper"), hits);
    EXPECT_EQ(f.count("T:particle:Hopper"), hits);
    // A hit made by hand (the runner's particle-hit) goes the same way.
    f.take();
    // Handing over Bed is enough to reach Truck, because delivery finds the body's node itself.
    // The exact order is the body's node, then the volume's, then the emitter.
    f.w.engine->system<PhysicsSystem>().deliverParticleHit(*f.node("/Hopper"), *f.node("/Truck/Bed"));
    EXPECT_EQ(f.take(), (std::vector<std::string>{"T:particle:Hopper", "D:particle:Hopper", "H:particle:Bed"}));
}

// Whatever scatter the particles have must come out the same in a new engine, since whole logs are
// compared and one hit a step late would differ.
TEST(PhysicsSystemParticles, RunsRepeatExactly) {
    auto run = [] {
        PhysicsFixture f;
        f.start(kPour);
        f.seconds(3);
        return f.take();
    };
    EXPECT_EQ(run(), run());
}

} // namespace
} // namespace gw
