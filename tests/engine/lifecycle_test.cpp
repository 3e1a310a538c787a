// The order in which the engine calls components, and references to destroyed things.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/system.h"
#include "support/test_engine.h"

namespace {

using engine::Component;
using engine::GameObject;
using testing_support::TestEngine;

std::vector<std::string> g_log;

class Recorder : public Component {
public:
    std::string id;
    void awake() override { g_log.push_back(id + ".awake"); }
    void onEnable() override { g_log.push_back(id + ".enable"); }
    void start() override { g_log.push_back(id + ".start"); }
    void update() override { g_log.push_back(id + ".update"); }
    void lateUpdate() override { g_log.push_back(id + ".late"); }
    void onDisable() override { g_log.push_back(id + ".disable"); }
    void onDestroy() override { g_log.push_back(id + ".destroy"); }
};

// Looks at the other component during awake: it must exist already.
class Peer : public Component {
public:
    engine::Ref<Recorder> other;
    bool sawOtherObject = false;
    void awake() override { sawOtherObject = engine().findActive("B") != nullptr; }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    TestEngine t;
};

TEST_F(LifecycleTest, SceneLoadAwakesAllThenEnablesAllThenStartsBeforeFirstUpdate) {
    Peer* peer = nullptr;
    t.load("S", [&](engine::Engine& e) {
        e.create("A").add<Recorder>().id = "a";
        peer = &e.create("P").add<Peer>();
        e.create("B").add<Recorder>().id = "b";
    });
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.awake", "b.awake", "a.enable", "b.enable"}));
    EXPECT_TRUE(peer->sawOtherObject);
    g_log.clear();
    t.frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForAwakeUntilFirstActivated) {
    GameObject* obj = nullptr;
    t.load("S", [&](engine::Engine& e) {
        obj = &e.create("A");
        obj->add<Recorder>().id = "a";
        obj->setActive(false);
    });
    t.frames(1);
    EXPECT_TRUE(g_log.empty());
    obj->setActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.awake", "a.enable"}));
    t.frames(1);
    EXPECT_EQ(g_log.back(), "a.late");
}

TEST_F(LifecycleTest, ParentDeactivationDisablesChildrenAndTheirUpdatesStop) {
    GameObject *parent = nullptr, *child = nullptr;
    t.load("S", [&](engine::Engine& e) {
        parent = &e.create("P");
        child = &e.create("C", parent);
        child->add<Recorder>().id = "c";
    });
    t.frames(1);
    g_log.clear();
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.disable"}));
    g_log.clear();
    t.frames(2);
    EXPECT_TRUE(g_log.empty());
    parent->setActive(true);
    t.frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.enable", "c.update", "c.late"})) << "start runs once only";
}

TEST_F(LifecycleTest, DestroyIsDeferredAndReferencesReadNullAfterwards) {
    GameObject* obj = nullptr;
    t.load("S", [&](engine::Engine& e) {
        obj = &e.create("A");
        obj->add<Recorder>().id = "a";
        e.create("Child", obj);
    });
    t.frames(1);
    engine::Ref<GameObject> ref = obj;
    engine::Ref<GameObject> childRef = obj->child(0);
    engine::Ref<Recorder> comp = obj->get<Recorder>();
    g_log.clear();
    t->destroy(*obj);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_EQ(t->findActive("A"), nullptr) << "but lookups skip it at once";
    t.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(comp, nullptr);
    EXPECT_EQ(g_log.back(), "a.destroy");
}

// An inactive tree goes at once, whatever below it was doomed already; an active one waits for the end of the frame.
TEST_F(LifecycleTest, DestroyNowFreesAnInactiveTreeAtOnceAndLeavesAnActiveOneToTheFrame) {
    GameObject* a = nullptr;
    t.load("S", [&](engine::Engine& e) {
        a = &e.create("A");
        a->add<Recorder>().id = "a";
        GameObject& hidden = e.create("Hidden", a);
        hidden.add<Recorder>().id = "h";
        e.create("Below", &hidden).add<Recorder>().id = "b";
        e.create("Kept", a);
    });
    t.frames(1);
    GameObject* hidden = a->child(0);
    engine::Ref<GameObject> hiddenRef = hidden;
    engine::Ref<Recorder> belowRef = hidden->child(0)->get<Recorder>();
    t->destroy(*hidden->child(0)); // doomed for the end of the frame, then freed with its parent before it
    hidden->setActive(false);
    g_log.clear();
    t->destroyNow(*hidden);
    EXPECT_FALSE(hiddenRef);
    EXPECT_FALSE(belowRef);
    EXPECT_EQ(g_log, (std::vector<std::string>{"h.destroy", "b.destroy"}));
    ASSERT_EQ(a->childCount(), 1u);
    EXPECT_EQ(a->child(0)->name(), "Kept");
    // New objects take the freed memory: the end of the frame must not take them for the doomed one.
    t->create("Fresh", a);
    t->create("Fresh", a);
    t.frames(1);
    EXPECT_EQ(a->childCount(), 3u);

    engine::Ref<GameObject> aRef = a;
    t->destroyNow(*a);
    EXPECT_TRUE(aRef) << "active: it goes at the end of the frame, as destroy() has it";
    EXPECT_EQ(t->findActive("A"), nullptr);
    t.frames(1);
    EXPECT_FALSE(aRef);
    EXPECT_EQ(g_log.back(), "a.destroy");
}

// A load that copies its templates and frees each once copied: the template's components are still in the load's
// queues then, and the load must not reach them (under the sanitiser a freed one would be caught).
TEST_F(LifecycleTest, ALoadCanFreeTheTemplatesItHasCopiedAtOnce) {
    struct Copier : Component {
        engine::Ref<GameObject> kind;
        int copies = 2;
        void onEnable() override {
            for (int i = 0; i < copies; ++i) engine().instantiate(*kind);
            engine().destroyNow(*kind);
        }
    };
    engine::Ref<GameObject> kind;
    t.load("S", [&](engine::Engine& e) {
        auto& copier = e.create("Copier").add<Copier>(); // queued before the template's components
        GameObject& tpl = e.createTemplate("Kind");
        tpl.add<Recorder>().id = "kind";
        e.create("Part", &tpl).add<Recorder>().id = "part";
        copier.kind = tpl;
        kind = tpl;
    });
    EXPECT_FALSE(kind);
    t.frames(1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "kind.start"), 2);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "part.start"), 2);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject* obj = nullptr;
    t.load("S", [&](engine::Engine& e) {
        obj = &e.create("A");
        obj->add<Recorder>().id = "a";
    });
    t.frames(1);
    engine::Ref<Recorder> comp = obj->get<Recorder>();
    g_log.clear();
    t->destroy(*comp);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.disable"}));
    EXPECT_EQ(t->findFirstActive<Recorder>(), nullptr);
    t.frames(1);
    EXPECT_EQ(comp, nullptr);
    EXPECT_NE(t->findActive("A"), nullptr);
    EXPECT_EQ(obj->get<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, TemplateCopiesAreDeepWithReferencesRemappedToTheCopy) {
    GameObject* tpl = nullptr;
    GameObject* outside = nullptr;
    t.load("S", [&](engine::Engine& e) {
        outside = &e.create("Outside");
        outside->add<Recorder>().id = "outside";
        tpl = &e.createTemplate("Patch");
        auto& item = e.create("Item", tpl);
        item.add<Recorder>().id = "item";
        auto& peer = tpl->add<Peer>();
        peer.other = item.get<Recorder>();
    });
    EXPECT_FALSE(tpl->activeInHierarchy()) << "templates never run";
    t.frames(1);
    g_log.clear();
    GameObject& copy = t->instantiate(*tpl);
    EXPECT_EQ(copy.name(), "Patch");
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(g_log, (std::vector<std::string>{"item.awake", "item.enable"}));
    Peer* peer = copy.get<Peer>();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->other.get(), copy.find("Item")->get<Recorder>()) << "points into the copy, not the template";
    EXPECT_NE(peer->other.get(), tpl->find("Item")->get<Recorder>());

    // A reference to something outside the copied tree is kept as it is.
    tpl->get<Peer>()->other = outside->get<Recorder>();
    GameObject& second = t->instantiate(*tpl);
    EXPECT_EQ(second.get<Peer>()->other.get(), outside->get<Recorder>());
}

// Updates run one component type after another, types in the order first used; a copy runs with its own type.
TEST_F(LifecycleTest, TemplateCopiesUpdateWithTheirOwnType) {
    struct Early : Recorder {};
    struct Late : Recorder {};
    engine::detail::componentType<Early>(); // both types known, in this order, whatever ran before
    engine::detail::componentType<Late>();
    GameObject* tpl = nullptr;
    t.load("S", [&](engine::Engine& e) {
        tpl = &e.createTemplate("Tpl");
        tpl->add<Late>().id = "copy";
        e.create("L").add<Late>().id = "late";
        e.create("E").add<Early>().id = "early";
    });
    t.frames(1);
    t->instantiate(*tpl);
    t.frames(1);
    g_log.clear();
    t.frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"early.update", "late.update", "copy.update", "early.late", "late.late",
                                               "copy.late"}));
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndOthersStillRun) {
    struct Thrower : Component {
        void update() override { throw std::runtime_error("boom"); }
    };
    t.load("S", [&](engine::Engine& e) {
        e.create("T").add<Thrower>();
        e.create("A").add<Recorder>().id = "a";
    });
    t.frames(2);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.update"), 2);
}

TEST_F(LifecycleTest, DisabledComponentKeepsItsObjectActive) {
    Recorder* r = nullptr;
    t.load("S", [&](engine::Engine& e) { r = &e.create("A").add<Recorder>(); });
    r->id = "a";
    t.frames(1);
    g_log.clear();
    r->setEnabled(false);
    t.frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.disable"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
    EXPECT_TRUE(r->gameObject().activeInHierarchy());
}

// A system's hook may add systems (a click handler reaching for the tweens, say): the frame's walk of the
// systems survives the vector moving, and the new ones take part in the walk that added them.
struct Counter final : engine::System {
    int* updates;
    explicit Counter(int* u) : updates(u) {}
    void preUpdate() override { ++*updates; }
};
struct Spawner final : engine::System {
    engine::Engine& e;
    int* updates;
    Spawner(engine::Engine& engine, int* u) : e(engine), updates(u) {}
    void preUpdate() override {
        for (int i = 0; i < 64; ++i) e.addSystem<Counter>(updates); // enough to move the vector
    }
};

TEST(SystemsTest, SystemsAddedDuringAWalkOfTheSystemsTakePartInIt) {
    TestEngine t;
    int updates = 0;
    t->addSystem<Spawner>(t.engine(), &updates);
    t.frames(1);
    EXPECT_EQ(updates, 64);
    t.frames(1);
    EXPECT_EQ(updates, 64 + 128); // the first 64 again and 64 more
}

} // namespace
