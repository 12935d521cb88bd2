// Looking a component up by its class: a final class matches its exact type only, a base class
// every class derived from it, whichever way the component was made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "support/test_world.h"

namespace gw {
namespace {

class Part : public Component {
public:
    int size = 1;
};
class Gear final : public Part {
public:
    int teeth = 0;
};
class Spring final : public Component {};
class Unlisted final : public Component {};   // not registered: made only in code

void registerParts(Registry& r) {
    r.add<Part>("Part").field("size", &Part::size);
    r.add<Gear>("Gear").field("teeth", &Gear::teeth);
    r.add<Spring>("Spring");
}

// A node "Holder" with one Gear made by the registry from the scene's text and one Part.
class PartsWorld : public ::testing::Test {
public:
    void SetUp() override {
        w.scene("S", R"([{"name":"Holder","components":[{"type":"Part"},{"type":"Gear","fields":{"teeth":3}}]}])");
        ASSERT_TRUE(w.start());
    }
    Node& holder() { return *w.node("/Holder"); }

    test::TestWorld w{registerParts};
};

TEST_F(PartsWorld, AGearMadeEachWayIsFoundAsAGearAndAsAPartButNeverAsAnotherClass) {
    struct Way { const char* name; std::function<Node&(PartsWorld&)> make; };
    const Way ways[] = {
        {"the registry, by name", [](PartsWorld& t) -> Node& { return t.holder(); }},
        {"Node::add", [](PartsWorld& t) -> Node& {
             Node* n = t.w.engine->createNode("Added");
             n->add<Gear>()->teeth = 3;
             return *n;
         }},
        {"a copy of the node", [](PartsWorld& t) -> Node& { return *t.w.engine->instantiate(t.holder()); }},
        {"code, with no key", [](PartsWorld& t) -> Node& {
             Node* n = t.w.engine->createNode("Plain");
             auto gear = std::make_unique<Gear>();
             gear->teeth = 3;
             n->addComponent(std::move(gear));
             return *n;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Node& n = way.make(*this);
        Gear* gear = n.get<Gear>();
        ASSERT_NE(gear, nullptr);
        EXPECT_EQ(gear->teeth, 3);
        EXPECT_EQ(n.get<Spring>(), nullptr);
        EXPECT_EQ(n.get<Unlisted>(), nullptr);
        EXPECT_EQ(n.getAll<Gear>().size(), 1u);
        // The base matches the plain Part (where there is one) and the Gear.
        EXPECT_EQ(n.getAll<Part>().size(), n.components().size());
        EXPECT_EQ(Node::as<Part>(gear), gear);
    }
}

TEST_F(PartsWorld, APartIsNoGearNorIsAGearsCopyMadeAsAPart) {
    Component* plain = holder().components().begin()->get();
    ASSERT_NE(Node::as<Part>(plain), nullptr);
    EXPECT_EQ(Node::as<Gear>(plain), nullptr);

    // A copy through the base class is a Part, whatever it was copied from.
    const Gear& gear = *holder().get<Gear>();
    Part sliced(static_cast<const Part&>(gear));
    EXPECT_EQ(Node::as<Gear>(&sliced), nullptr);
    EXPECT_EQ(Node::as<Part>(&sliced), &sliced);
}

TEST_F(PartsWorld, AClassMadeOnlyInCodeIsFoundByItsType) {
    Node* n = w.engine->createNode("Loose");
    n->addComponent(std::make_unique<Unlisted>());
    Node* added = w.engine->createNode("LooseAdded");
    added->add<Unlisted>();
    for (Node* node : {n, added}) {
        EXPECT_NE(node->get<Unlisted>(), nullptr);
        EXPECT_EQ(node->get<Gear>(), nullptr);
        EXPECT_EQ(node->get<Part>(), nullptr);
    }
    EXPECT_EQ(w.engine->findAll<Unlisted>().size(), 2u);
}

} // namespace
} // namespace gw
