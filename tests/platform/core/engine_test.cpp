// The engine's contract: hook order in a frame, routines, delayed calls, scene loads, copies,
// destruction, weak references and the program-start reset.
#include <gtest/gtest.h>

#include "frontend/level_selection.h"
#include "frontend/main_menu_ui_manager.h"
#include "platform/core/engine.h"
#include <glm/gtc/matrix_transform.hpp>
#include "support/test_world.h"

namespace gw {
namespace {

// Writes every hook it gets to the log as "label:hook".
class Probe : public NodeScript {
public:
    // Leads each line the probe writes, so linesWith can pick out one probe's lines; probes that
    // share a world need different labels where a test tells them apart.
    std::string label;
    // Unset in most scenes. A scene fills it with a node path, absolute like "/Level" or relative
    // to the probe's own node like "../Inner".
    NodeRef activateOnStart;
    void awake() override { say("awake"); }
    void onEnable() override { say("enable"); }
    void onDisable() override { say("disable"); }
    void onDestroy() override { say("destroy"); }
    // Logs before it activates, so this probe's start line precedes whatever the activated subtree
    // writes. An unset reference gives null and the step is skipped.
    void start() override {
        say("start");
        if (Node* n = activateOnStart.get()) n->setActive(true);
    }
    void update() override { say("update"); }
    void fixedUpdate() override { say("fixed"); }
    // Registered as an op below, which lets the scheduler call it by the name "Ping".
    void Ping() { say("ping"); }
    // Goes through the engine's own log, so probe lines and engine warnings form one sequence in
    // the order they happened.
    void say(const std::string& what) { engine().log().write(label + ":" + what); }

    // Lets a test that holds a Probe pointer start the routine at a moment of its choice between
    // frames.
    void startWaits() { startRoutine(waits()); }
    // The three marks show how far the routine got: r0 is written inside startRoutine, r1 one
    // frame later, r2 at least 0.5 s after r1. A missing mark tells a test where the routine
    // stopped.
    Routine waits() {
        say("r0");
        co_await nextFrame();
        say("r1");
        co_await wait(0.5);
        say("r2");
    }
};

// The strings here are the ones the scene JSON uses for component types and fields, so renaming
// one means changing the scenes too. Tests hand this function to TestWorld's constructor, which
// comes before any scene is added.
void registerProbe(Registry& r) {
    r.add<Probe>("Probe").field("label", &Probe::label).field("activateOnStart", &Probe::activateOnStart).op("Ping", &Probe::Ping);
}

// Copies out the log lines that start with prefix, in log order. rfind with position 0 can match
// only at the very start, so "A:" does not pick up a line that has it further on.
std::vector<std::string> linesWith(const Engine& e, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : e.log().lines()) if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// Both checks compare the whole log, so an extra line, such as a warning or a second awake, fails
// the test as surely as a wrong order.
TEST(EngineFrame, HooksRunInTheStatedOrder) {
    test::TestWorld w(registerProbe);
    w.scene("S", R"([
        {"name":"A","components":[{"type":"Probe","fields":{"label":"A"}}]},
        {"name":"B","components":[{"type":"Probe","fields":{"label":"B"}}]}])");
    // By the time start() returns it has run the first 1/60 s frame, so the log already holds the
    // first start and update hooks.
    ASSERT_TRUE(w.start());
    // Creation of all, then enables, then first-frame hooks; no physics in the first 1/60 s.
    std::vector<std::string> first = {"A:awake", "B:awake", "A:enable", "B:enable", "A:start", "B:start", "A:update", "B:update"};
    EXPECT_EQ(w.engine->log().lines(), first);
    // Drops the first frame's lines, so the second list also shows that start is not called again.
    w.engine->log().clear();
    w.frame();   // t = 2/60 > 0.02: one physics step before the frame hooks
    std::vector<std::string> second = {"A:fixed", "B:fixed", "A:update", "B:update"};
    EXPECT_EQ(w.engine->log().lines(), second);
}

// At time scale 0 frames go on and update still runs; just the physics steps stop, because scaled
// time stands still.
TEST(EngineFrame, PhysicsStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    test::TestWorld w(registerProbe);
    w.scene("S", R"([{"name":"A","components":[{"type":"Probe","fields":{"label":"A"}}]}])");
    ASSERT_TRUE(w.start());
    // start() has already used 1/60 s, hence the subtraction; 1 s / 0.02 s gives the 50.
    w.seconds(1.0 - 1.0 / 60);   // one second in all: 50 steps
    EXPECT_EQ(linesWith(*w.engine, "A:fixed").size(), 50u);
    w.engine->setTimeScale(0);
    w.engine->log().clear();
    // At time scale 1 these 30 frames would be half a second, which is 25 steps.
    w.frame(30);
    EXPECT_TRUE(linesWith(*w.engine, "A:fixed").empty());
    EXPECT_EQ(linesWith(*w.engine, "A:update").size(), 30u);
}

// The L lines are compared as a complete list right after start(), so a repeated awake, or an
// update put off to the second frame, would fail.
TEST(EngineFrame, ASubtreeActivatedByAFirstFrameHookStartsInTheSameFrame) {
    test::TestWorld w(registerProbe);
    w.scene("S", R"([
        {"name":"Manager","components":[{"type":"Probe","fields":{"label":"M","activateOnStart":"/Level"}}]},
        {"name":"Level","active":false,"components":[{"type":"Probe","fields":{"label":"L"}}]}])");
    ASSERT_TRUE(w.start());
    auto l = linesWith(*w.engine, "L:");
    std::vector<std::string> expected = {"L:awake", "L:enable", "L:start", "L:update"};
    EXPECT_EQ(l, expected);
}

// From its frame hook, once armed, changes the node T or T's script.
class Switcher : public NodeScript {
public:
    std::string action;   // disable, enable, deactivate, destroy
    // One-shot: cleared before the action, so the change happens in a single frame and the
    // settling frames before it leave T alone.
    bool armed = false;
    // The Switcher's node comes before T in the scene, so this runs ahead of T's update in the
    // same phase.
    void update() override {
        if (!armed) return;
        armed = false;
        // The result is used unchecked, so the scene must hold a root named T with a Probe on it.
        Node* t = engine().find("/T");
        if (action == "disable") t->get<Probe>()->setEnabled(false);
        else if (action == "enable") t->get<Probe>()->setEnabled(true);
        else if (action == "deactivate") t->setActive(false);
        else if (action == "destroy") engine().destroy(t);
    }
};

// The scene order S, T, U puts the target right after the node that changes it and a bystander
// behind both. T must obey the change within the same phase, and U must run exactly once, neither
// skipped nor repeated because the set of scripts changed mid-phase.
TEST(EngineFrame, AChangeMadeByAFrameHookCountsForTheRestOfThatPhase) {
    // disabledBefore switches T's script off first, so that "enable" is a real change; tRuns says
    // whether T still updates in the frame of the change.
    struct Case { std::string action; bool disabledBefore; bool tRuns; };
    const std::vector<Case> cases = {
        {"disable", false, false}, {"enable", true, true}, {"deactivate", false, false}, {"destroy", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Each case gets a new world, since destroying or deactivating T would spoil the next one.
        test::TestWorld w([](Registry& r) { registerProbe(r); r.add<Switcher>("Switcher"); });
        w.scene("S", R"([{"name":"S","components":[{"type":"Switcher"}]},
            {"name":"T","components":[{"type":"Probe","fields":{"label":"T"}}]},
            {"name":"U","components":[{"type":"Probe","fields":{"label":"U"}}]}])");
        ASSERT_TRUE(w.start());
        w.frame();
        // T was started during start(), so in the "enable" case its update is what is being
        // tested, not a late first start.
        if (c.disabledBefore) w.node("/T")->get<Probe>()->setEnabled(false);
        w.frame();
        auto* s = w.node("/S")->get<Switcher>();
        s->action = c.action;
        s->armed = true;
        // Removes the updates of the settling frames, so the counts below cover one frame.
        w.engine->log().clear();
        w.frame(1);
        auto updates = linesWith(*w.engine, "T:update");
        EXPECT_EQ(updates.size(), c.tRuns ? 1u : 0u);
        EXPECT_EQ(linesWith(*w.engine, "U:update").size(), 1u);   // later scripts still run
    }
}

// No frame runs between startWaits() and the first two checks, so r0 must come from the call
// itself.
TEST(EngineRoutines, StartRunsToFirstWaitAndWaitZeroIsNextFrame) {
    test::TestWorld w(registerProbe);
    w.scene("S", R"([{"name":"A","components":[{"type":"Probe","fields":{"label":"A"}}]}])");
    ASSERT_TRUE(w.start());
    auto* p = w.node("/A")->get<Probe>();
    w.engine->log().clear();
    p->startWaits();
    EXPECT_TRUE(w.logHas("A:r0"));
    EXPECT_FALSE(w.logHas("A:r1"));
    w.frame();
    EXPECT_TRUE(w.logHas("A:r1"));
    // Read right after the frame that logged r1, so this is the time at which the 0.5 s wait
    // began.
    double resumedAt = w.engine->time();
    // r2 comes in the first frame whose time has reached the wait's start + 0.5.
    int frames = 0;
    // The cap ends the loop if r2 fails to come; at 1/60 s a frame, about 30 frames are enough.
    while (!w.logHas("A:r2") && frames < 100) { w.frame(); ++frames; }
    // Together the two bounds pin r2 to a single frame: not before 0.5 s, and less than one frame
    // after it. The 1e-6 allows for rounding in the summed frame times.
    EXPECT_GE(w.engine->time() + 1e-6, resumedAt + 0.5);
    EXPECT_LT(w.engine->time(), resumedAt + 0.5 + 1.0 / 60);
}

// Covers three cases in turn: a disabled script keeps its routine, a deactivated node loses it for
// good, and an inactive node cannot start one.
TEST(EngineRoutines, EndWithDeactivationNotWithScriptDisable) {
    test::TestWorld w(registerProbe);
    w.scene("S", R"([{"name":"A","components":[{"type":"Probe","fields":{"label":"A"}}]}])");
    ASSERT_TRUE(w.start());
    auto* p = w.node("/A")->get<Probe>();
    p->startWaits();
    p->setEnabled(false);
    w.frame();
    EXPECT_TRUE(w.logHas("A:r1"));   // a disabled script's routine goes on
    w.node("/A")->setActive(false);
    // Switched back on at once, so a missing r2 means the routine ended and not that the node was
    // still inactive.
    w.node("/A")->setActive(true);
    // Twice the 0.5 s wait, so a surviving routine would have had time to write r2.
    w.seconds(1);
    EXPECT_FALSE(w.logHas("A:r2"));  // deactivation ended it
    // Shows that the ended routine was removed from the scheduler, not merely parked.
    EXPECT_EQ(w.engine->scheduler().routineCount(), 0);

    w.node("/A")->setActive(false);
    p->startWaits();
    // The first startWaits() already wrote one r0, so the refused start shows as a count that
    // stays at 1; a second r0 would make the condition true.
    EXPECT_FALSE(w.logHas("A:r0") && linesWith(*w.engine, "A:r0").size() > 1);
    EXPECT_TRUE(w.logHas("warning: routine not started: /A is inactive"));
}

// Deactivation, which ends a routine, leaves a delayed call pending. Destroying the node drops the
// call.
TEST(EngineDelayedCalls, RunWhileInactiveAndEndWithTheScript) {
    test::TestWorld w(registerProbe);
    w.scene("S", R"([{"name":"A","components":[{"type":"Probe","fields":{"label":"A"}}]},
                     {"name":"B","components":[{"type":"Probe","fields":{"label":"B"}}]}])");
    ASSERT_TRUE(w.start());
    // The call is made by its registered op name, after a delay in seconds. Both calls are pending
    // before either node changes.
    w.engine->scheduler().invoke(*w.node("/A")->get<Probe>(), "Ping", 0.5);
    w.engine->scheduler().invoke(*w.node("/B")->get<Probe>(), "Ping", 0.5);
    w.node("/A")->setActive(false);
    w.engine->destroy(w.node("/B"));
    w.seconds(0.6);
    EXPECT_EQ(linesWith(*w.engine, "A:ping").size(), 1u);
    EXPECT_TRUE(linesWith(*w.engine, "B:ping").empty());
}

// The request is spelled "mainMenu" while the scene is registered as "MainMenu"; afterwards
// sceneName() gives the registered spelling.
TEST(EngineScenes, LoadTakesEffectNextFrameWithCaseInsensitiveNames) {
    test::TestWorld w(registerProbe);
    w.scene("First", R"([{"name":"A","components":[{"type":"Probe","fields":{"label":"A"}}]}])");
    w.scene("MainMenu", R"([{"name":"M"}])");
    ASSERT_TRUE(w.start());
    w.engine->loadScene("mainMenu");
    // Until the next frame the old scene stays whole, so the code that asked for the load can go
    // on using its nodes.
    EXPECT_EQ(w.engine->sceneName(), "First");
    EXPECT_NE(w.node("/A"), nullptr);
    w.frame();
    EXPECT_EQ(w.engine->sceneName(), "MainMenu");
    EXPECT_EQ(w.node("/A"), nullptr);
    EXPECT_NE(w.node("/M"), nullptr);
    // The outgoing scene's scripts get their disable and destroy hooks, just as with an explicit
    // destroy.
    EXPECT_TRUE(w.logHas("A:disable"));
    EXPECT_TRUE(w.logHas("A:destroy"));
}

// Statics belong to the process, not to an engine, so without a reset one program start would
// inherit the values of the last.
TEST(EngineProgram, BootResetsTheGamesStatics) {
    test::TestWorld w;
    w.scene("S", "[]");
    // The second argument arrives in MainMenuUIManager::mode; a start without it leaves 0 there.
    ASSERT_TRUE(w.start("", 2));
    EXPECT_EQ(MainMenuUIManager::mode, 2);
    // Dirties both statics. The value 1 differs from the earlier 2 and from the expected 0, so the
    // 0 below can come only from the new start.
    MainMenuUIManager::mode = 1;
    LevelSelection::Instance = std::make_shared<LevelSelectionData>();
    ASSERT_TRUE(w.start());
    EXPECT_EQ(MainMenuUIManager::mode, 0);
    EXPECT_EQ(LevelSelection::Instance, nullptr);
}

// Destruction has two stages: the node leaves the tree and its references go empty inside
// destroy(), while its memory is released by the next frame.
TEST(EngineTree, DestroyTakesTheNodeOutAtOnceAndFreesItAtFrameEnd) {
    test::TestWorld w(registerProbe);
    w.scene("S", R"([{"name":"A","children":[{"name":"B","components":[{"type":"Probe","fields":{"label":"B"}}]}]}])");
    ASSERT_TRUE(w.start());
    Node* b = w.node("/A/B");
    NodeRef ref(b);
    // Watches the memory without keeping it alive, whereas the NodeRef follows whether the node
    // still counts as existing. Having both tells the two stages apart.
    std::weak_ptr<Node> weak = b->weak_from_this();
    w.engine->destroy(b);
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.node("/A/B"), nullptr);
    EXPECT_EQ(w.node("/A")->childCount(), 0);
    EXPECT_FALSE(weak.expired());   // memory lives to the end of the frame
    // Clears the hooks that destroy() itself caused, so the last check shows that the dead node
    // gets no more of them.
    w.engine->log().clear();
    w.frame();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(linesWith(*w.engine, "B:").empty());
}

// Node memory is reused after frees: a reference to a freed node must stay empty while its slot
// holds new nodes, and may outlive the engine itself.
TEST(EngineTree, ReferencesToFreedNodesStayEmptyWhileTheirMemoryIsReused) {
    // Declared outside the block, so it outlives the world and the engine in it.
    NodeRef kept;
    {
        test::TestWorld w;
        w.scene("S", R"([{"name":"A","children":[{"name":"B"}]}])");
        ASSERT_TRUE(w.start());
        Node* copy = w.engine->instantiate(*w.node("/A"));
        NodeRef ref(copy);
        // Points at the child, though just the parent is destroyed below: references into the
        // subtree must go empty too.
        kept = NodeRef(copy->child(0));
        w.engine->destroy(copy);
        // Memory is released during this frame, so new nodes can take it only from here on.
        w.frame();
        std::vector<Node*> fresh;
        // Far more nodes than the two freed ones, which makes it likely that their slots are taken
        // again.
        for (int i = 0; i < 200; ++i) fresh.push_back(w.engine->createNode("N" + std::to_string(i)));
        EXPECT_FALSE(ref);
        EXPECT_FALSE(kept);
        EXPECT_EQ(w.node("/N199"), fresh.back());
    }
    // Asking the reference after the engine is gone must still give a plain "empty".
    EXPECT_FALSE(kept);
}

// A copy's components come from pooled memory and a node keeps its first two inline: a node
// with more must keep them all in order, in the copy too, and free them with the node, while a
// reference to a freed one stays empty as new copies take its memory.
TEST(EngineTree, CopiedComponentsKeepTheirOrderAndDieWithTheirNode) {
    // Five components go well past the two inline places, and the MeshRenderer among the probes
    // shows that order holds across types.
    test::TestWorld w(registerProbe);
    w.scene("S", R"([{"name":"A","components":[{"type":"Probe","fields":{"label":"p0"}},{"type":"MeshRenderer"},
        {"type":"Probe","fields":{"label":"p2"}},{"type":"Probe","fields":{"label":"p3"}},{"type":"Probe","fields":{"label":"p4"}}]}])");
    ASSERT_TRUE(w.start());
    // Lists a node's components in order, probes by label and others by type name. The cast relies
    // on the typeName check before it, and each entry ends in a space, hence the trailing one in
    // the expected strings.
    auto labels = [](const Node& n) {
        std::string out;
        for (auto& c : n.components()) out += (c->typeName() == "Probe" ? static_cast<Probe&>(*c).label : c->typeName()) + " ";
        return out;
    };
    Node* copy = w.engine->instantiate(*w.node("/A"));
    // Added to the copy alone; the original must still list five.
    copy->add<Probe>()->label = "p5";
    EXPECT_EQ(labels(*w.node("/A")), "p0 MeshRenderer p2 p3 p4 ");
    EXPECT_EQ(labels(*copy), "p0 MeshRenderer p2 p3 p4 p5 ");
    Ref<Probe> last(copy->getAll<Probe>().back());
    w.engine->log().clear();
    w.engine->destroy(copy);
    const std::vector<std::string> destroyed = {"p0:destroy", "p2:destroy", "p3:destroy", "p4:destroy", "p5:destroy"};
    EXPECT_EQ(linesWith(*w.engine, "p").size(), 10u);   // disable, then destroy, each in order
    // With ten p lines in total, finding the destroys in the last five places means that no
    // destroy ran before the last disable.
    EXPECT_EQ(std::vector<std::string>(w.engine->log().lines().end() - 5, w.engine->log().lines().end()), destroyed);
    w.frame();
    // Fifty copies ask for many components of the same types, so the memory freed above is likely
    // to be used again.
    for (int i = 0; i < 50; ++i) w.engine->instantiate(*w.node("/A"));
    EXPECT_FALSE(last);
    // Copies of a root are appended to the roots, so the last one is the newest copy. It has no
    // p5, as that was added to the destroyed copy only.
    EXPECT_EQ(labels(*w.engine->scene().roots.back()), "p0 MeshRenderer p2 p3 p4 ");
}

// Tree order is parent first, then each child with its whole subtree, so C comes before D. The
// disables finish for the entire tree before the first destroy, so a destroy hook finds the other
// scripts already disabled.
TEST(EngineTree, DestroyHooksRunInTreeOrderLikeTheDisableHooks) {
    test::TestWorld w(registerProbe);
    w.scene("S", R"([{"name":"A","components":[{"type":"Probe","fields":{"label":"A"}}],"children":[
        {"name":"B","components":[{"type":"Probe","fields":{"label":"B"}}],"children":[
          {"name":"C","components":[{"type":"Probe","fields":{"label":"C"}}]}]},
        {"name":"D","components":[{"type":"Probe","fields":{"label":"D"}}]}]}])");
    ASSERT_TRUE(w.start());
    w.engine->log().clear();
    w.engine->destroy(w.node("/A"));
    const std::vector<std::string> expected = {"A:disable", "B:disable", "C:disable", "D:disable",
                                               "A:destroy", "B:destroy", "C:destroy", "D:destroy"};
    EXPECT_EQ(w.engine->log().lines(), expected);
}

// P has an offset, a turn and a scale, so leaving any of them out of the conversion would move C.
TEST(EngineTree, ParentingKeepsTheWorldPose) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"P","position":[10,0,0],"rotation":[0,90,0],"scale":[2,2,2]},
                     {"name":"C","position":[1,2,3],"rotation":[0,30,0]}])");
    ASSERT_TRUE(w.start());
    Node* c = w.node("/C");
    // C's local values must change for its world pose to stay. Its offset from P is (-9, 2, 3);
    // undoing the 90 degree yaw gives (-3, 2, -9), and halving for P's scale gives (-1.5, 1,
    // -4.5). Likewise the local yaw becomes -60 and the local scale 0.5.
    c->setParent(w.node("/P"));
    EXPECT_NEAR(glm::distance(c->position(), Vec3(1, 2, 3)), 0, 1e-4);
    EXPECT_NEAR(c->eulerAngles().y, 30, 1e-3);
    EXPECT_NEAR(c->lossyScale().x, 1, 1e-5);
    c->detach();
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_NEAR(glm::distance(c->position(), Vec3(1, 2, 3)), 0, 1e-4);
    EXPECT_EQ(w.engine->scene().roots.back().get(), c);   // detached roots come last
}

// World transforms are cached and recomputed when read after a write. Whatever the order of
// writes and reads along a chain, each read must match the product of the local transforms.
TEST(EngineTree, WorldTransformsFollowEveryWriteWhateverWasReadBefore) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"P","position":[1,0,0],"children":[{"name":"C","position":[0,2,0],"children":[{"name":"G","position":[0,0,3]}]}]}])");
    ASSERT_TRUE(w.start());
    Node* chain[3] = {w.node("/P"), w.node("/P/C"), w.node("/P/C/G")};
    // Works out a world position without the cached transforms, by multiplying translate * rotate
    // * scale from the root down to the given level. The last column of the product is the
    // position.
    auto expected = [&](int level) {
        glm::mat4 m(1.f);
        for (int i = 0; i <= level; ++i) {
            Node* n = chain[i];
            m = m * glm::translate(glm::mat4(1.f), n->localPosition()) * glm::mat4_cast(n->localRotation()) *
                glm::scale(glm::mat4(1.f), n->localScale());
        }
        return Vec3(m[3]);
    };
    // Each step writes one node of the chain, then reads one (-1: none).
    struct Step { int write; char what; int read; };
    const Step steps[] = {
        {-1, ' ', 2},   // everything clean
        {0, 'r', 2},    // the root turned after the leaf's world was read
        {0, 'r', 0},    // only the root read again: the subtree stays stale
        {0, 'r', 2},    // turned again while its subtree was still stale
        {1, 'p', -1},   // the middle moved, nothing read
        {0, 's', 1},    // then the root scaled
        {2, 'r', 2},    // a leaf write under a clean chain
        {1, 'r', 0},
        {0, 'p', 2},
    };
    for (const Step& s : steps) {
        if (s.write >= 0) {
            Node* n = chain[s.write];
            // Writes build on the node's current values, so changes pile up from step to step. The
            // scale stays uniform, which keeps shear out of the product.
            if (s.what == 'r') n->setLocalRotation(n->localRotation() * eulerToQuat(Vec3(10, 35, 5)));
            if (s.what == 'p') n->setLocalPosition(n->localPosition() + Vec3(0.5f, -1, 2));
            if (s.what == 's') n->setLocalScale(n->localScale() * 1.5f);
        }
        // This read comes before the checks, so they meet the caches as this step's write and
        // single read left them.
        if (s.read >= 0) (void)chain[s.read]->position();
        for (int level = 0; level < 3; ++level)
            EXPECT_NEAR(glm::distance(chain[level]->position(), expected(level)), 0, 1e-4)
                << "after writing " << s.write << s.what << ", level " << level;
    }
}

// T stays inactive, so its probe's "../Inner" is checked without its start hook having run. In the
// copy the same field must lead to the copy's own Inner.
TEST(EngineTree, CopiesAreDeepAndTheirReferencesPointIntoTheCopy) {
    test::TestWorld w(registerProbe);
    w.scene("S", R"([{"name":"T","active":false,"children":[
        {"name":"Inner"},
        {"name":"S","components":[{"type":"Probe","fields":{"label":"copy","activateOnStart":"../Inner"}}]}]},
        {"name":"Outer"}])");
    ASSERT_TRUE(w.start());
    Node* copy = w.engine->instantiate(*w.node("/T"));
    copy->setActive(true);
    auto* p = copy->findChild("S")->get<Probe>();
    EXPECT_EQ(p->activateOnStart.get(), copy->findChild("Inner"));
    EXPECT_EQ(copy->name(), "T");
    // The copy keeps the name T, so its path needs an index: the original is /T and the second
    // root of that name is /T#1.
    EXPECT_EQ(w.engine->find("/T#1"), copy);
    // Guards the other direction: copying must not redirect the original's reference.
    EXPECT_NE(w.node("/T/S")->get<Probe>()->activateOnStart.get(), copy->findChild("Inner"));
}

// An index counts same-named siblings from 0, and a name without one means the first. The two X
// nodes are therefore /A/X and /A/X#1, and X#2 names nothing.
TEST(EngineTree, PathsResolveNamesWithIndicesAndRelativeSteps) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"A","children":[{"name":"X"},{"name":"X","children":[{"name":"Leaf"}]}]}])");
    ASSERT_TRUE(w.start());
    Node* leaf = w.node("/A/X#1/Leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->path(), "/A/X#1/Leaf");
    // Each ".." climbs one level from the starting node: Leaf to X#1, then X#1 to A.
    EXPECT_EQ(w.engine->resolve(leaf, "../.."), w.node("/A"));
    EXPECT_EQ(w.engine->resolve(leaf, "../../X"), w.node("/A/X"));
    EXPECT_EQ(w.node("/A/X#2"), nullptr);
    // An index too long for an int names no node (it used to throw out of the lookup).
    EXPECT_EQ(w.node("/A/X#99999999999"), nullptr);
    // Too long for a signed 64-bit integer as well, and this time reached through a relative path.
    EXPECT_EQ(w.engine->resolve(leaf, "../../X#99999999999999999999"), nullptr);
    // An index out of range gives null and a warning that names the parent and its child count.
    EXPECT_EQ(w.node("/A")->child(5), nullptr);
    EXPECT_TRUE(w.logHas("warning: child index 5 outside the 2 children of /A"));
}

// The inactive node comes first and has the same tag and script, so a search that ignored activity
// would return it.
TEST(EngineTree, FindsSeeOnlyActiveNodes) {
    test::TestWorld w(registerProbe);
    w.scene("S", R"([{"name":"Off","active":false,"tag":"Goal","components":[{"type":"Probe"}]},
                     {"name":"On","tag":"Goal","components":[{"type":"Probe"}]}])");
    ASSERT_TRUE(w.start());
    EXPECT_EQ(w.engine->findWithTag("Goal"), w.node("/On"));
    EXPECT_EQ(w.engine->findScript<Probe>(), w.node("/On")->get<Probe>());
}

} // namespace
} // namespace gw
