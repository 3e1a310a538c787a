#include "engine/physics/physics_3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/test_engine.h"

namespace {

using engine::BoxCollider;
using engine::Component;
using engine::GameObject;
using engine::Physics3D;
using engine::Rigidbody;
using engine::SphereCollider;

// Writes down every contact its object is told about, as "self<-other".
class ContactLog : public Component {
public:
    std::vector<std::string>* log = nullptr;
    void onTriggerEnter(Component& other) override {
        log->push_back(gameObject().name() + "<-" + other.gameObject().name());
    }
};

class Physics3DTest : public ::testing::Test {
protected:
    Physics3DTest() {
        world = &Physics3D::of(t.engine());
        t.load("contacts", [](engine::Engine&) {});
    }

    GameObject& box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger, GameObject* parent = nullptr) {
        GameObject& o = t->create(name, parent);
        o.transform().setLocalPosition(at);
        auto& c = o.add<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        o.add<ContactLog>().log = &log;
        return o;
    }
    GameObject& sphere(const std::string& name, glm::vec3 at, float radius, bool trigger) {
        GameObject& o = t->create(name);
        o.transform().setLocalPosition(at);
        auto& c = o.add<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        o.add<ContactLog>().log = &log;
        return o;
    }
    /// Steps a frame and checks the world's contacts are those of testing the player against every body where
    /// they stand; says whether the player touched any.
    bool stepAndCheckAgainstEveryPair(GameObject& player, const std::vector<GameObject*>& bodies) {
        std::size_t overlapping = 0;
        for (GameObject* b : bodies) {
            if (Physics3D::overlaps(*player.get<SphereCollider>(), *b->get<BoxCollider>())) ++overlapping;
        }
        t.frames(1);
        EXPECT_EQ(world->contactCount(), overlapping);
        return overlapping > 0;
    }

    testing_support::TestEngine t;
    Physics3D* world = nullptr;
    std::vector<std::string> log;
};

TEST_F(Physics3DTest, ReportsOnceWhenOverlapStartsAndAgainAfterLeaving) {
    GameObject& player = sphere("player", {0, 0, -3}, 0.5f, false);
    player.add<Rigidbody>();
    box("coin", {0, 0, 0}, {1, 1, 1}, true);

    t.frames(2);
    EXPECT_TRUE(log.empty());

    player.transform().setLocalPosition({0, 0, -0.9f});
    t.frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"player<-coin", "coin<-player"}));
    EXPECT_EQ(world->contactCount(), 1u);

    log.clear();
    player.transform().setLocalPosition({0, 0, 3});
    t.frames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world->contactCount(), 0u);

    player.transform().setLocalPosition({0, 0, 0});
    t.frames(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Physics3DTest, PairsNeedATriggerAndABody) {
    struct Case {
        const char* what;
        bool triggerA, bodyA, triggerB, bodyB;
        bool reported;
    };
    const Case cases[] = {
        {"trigger against a body", true, false, false, true, true},
        {"body's own trigger against a still collider", false, false, true, true, true},
        {"two triggers, one on a body", true, true, true, false, true},
        {"two solid colliders", false, true, false, false, false},
        {"two triggers without a body", true, false, true, false, false},
        {"two bodies, one trigger", true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        t.load("contacts", [](engine::Engine&) {});
        GameObject& a = box("a", {0, 0, 0}, {1, 1, 1}, c.triggerA);
        GameObject& b = box("b", {0.5f, 0, 0}, {1, 1, 1}, c.triggerB);
        if (c.bodyA) a.add<Rigidbody>();
        if (c.bodyB) b.add<Rigidbody>();
        t.frames(3);
        EXPECT_EQ(log.size(), c.reported ? 2u : 0u);
    }
}

TEST_F(Physics3DTest, CollidersOfOneBodyNeverPairAndTheBodyHearsItsChildren) {
    GameObject& player = t->create("player");
    player.add<Rigidbody>();
    player.add<ContactLog>().log = &log;
    box("feet", {0, 0, 0}, {1, 1, 1}, true, &player);
    box("hands", {0, 0.5f, 0}, {1, 1, 1}, true, &player);
    t.frames(2);
    EXPECT_TRUE(log.empty());

    box("coin", {0, 0, 5}, {1, 1, 1}, true);
    player.transform().setLocalPosition({0, 0, 4.8f});
    t.frames(1);
    // Both child colliders touch the coin; each pair is told to the collider's
    // own object and to the body's object.
    std::vector<std::string> sorted = log;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"coin<-feet", "coin<-hands", "feet<-coin", "hands<-coin",
                                                "player<-coin", "player<-coin"}));
}

TEST_F(Physics3DTest, AColliderBelowAMoverFollowsItEveryStepThoughNothingReadsItsWorldPlace) {
    // A glider moves its root every step; the collider sits two levels below and no one asks for a world
    // matrix between the moves, so each move must still reach the contact world.
    GameObject& player = sphere("player", {3, 0, 0}, 0.4f, false);
    player.add<Rigidbody>();
    GameObject& glider = t->create("glider");
    GameObject& arm = t->create("arm", &glider);
    arm.transform().setLocalPosition({0, 0.5f, 0});
    box("hand", {0, -0.5f, 0}, {0.5f, 0.5f, 0.5f}, true, &arm);
    for (int step = 0; step < 8 && log.empty(); ++step) {
        glider.transform().setLocalPosition({0.5f * static_cast<float>(step), 0, 0});
        t.frames(1);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"player<-hand", "hand<-player"}));
    EXPECT_FLOAT_EQ(glider.transform().localPosition().x, 2.5f); // met where the reaches first overlap

    log.clear();
    for (int step = 0; step < 4; ++step) {
        glider.transform().setLocalPosition({-0.5f * static_cast<float>(step), 0, 0});
        arm.transform().setLocalPosition({0, 0.5f + 0.01f * static_cast<float>(step), 0});
        t.frames(1);
    }
    EXPECT_EQ(world->contactCount(), 0u);
    glider.transform().setLocalPosition({3, 0, 0});
    t.frames(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Physics3DTest, ShapesFollowRotationAndScale) {
    struct Case {
        const char* what;
        glm::vec3 rotation; // degrees, of the second box
        glm::vec3 parentScale;
        glm::vec3 at;
        bool overlap;
    };
    const Case cases[] = {
        // A box turned 45 degrees reaches 0.707 along x and z. Placed off the
        // other box's corner, its bounds meet that box but its faces do not.
        {"turned box: bounds meet, shape does not", {0, 45, 0}, {1, 1, 1}, {1.0f, 0, 1.0f}, false},
        {"turned box: corner enters", {0, 45, 0}, {1, 1, 1}, {1.15f, 0, 0}, true},
        {"axis-aligned, apart", {0, 0, 0}, {1, 1, 1}, {1.05f, 0, 0}, false},
        {"axis-aligned, touching", {0, 0, 0}, {1, 1, 1}, {1.0f, 0, 0}, true},
        {"doubled by its parent's scale", {0, 0, 0}, {2, 2, 2}, {0.7f, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.load("contacts", [](engine::Engine&) {});
        GameObject& a = box("a", {0, 0, 0}, {1, 1, 1}, true);
        GameObject& parent = t->create("parent");
        parent.transform().setLocalScale(c.parentScale);
        GameObject& b = box("b", c.at / c.parentScale, {1, 1, 1}, false, &parent);
        b.transform().setLocalEulerAngles(c.rotation);
        EXPECT_EQ(Physics3D::overlaps(*a.get<BoxCollider>(), *b.get<BoxCollider>()), c.overlap);
        if (c.rotation.y != 0 && !c.overlap) {
            const auto sa = Physics3D::shapeOf(*a.get<BoxCollider>()), sb = Physics3D::shapeOf(*b.get<BoxCollider>());
            EXPECT_TRUE(sa.max.x >= sb.min.x && sa.max.z >= sb.min.z) << "the bounds alone would meet";
        }
    }
}

TEST_F(Physics3DTest, SpheresAgainstBoxesUseTheNearestPoint) {
    GameObject& s = sphere("s", {0.9f, 0.9f, 0}, 0.5f, true);
    GameObject& b = box("b", {0, 0, 0}, {1, 1, 1}, false);
    // The corner is 0.566 away from the centre: outside the radius, inside the bounds.
    EXPECT_FALSE(Physics3D::overlaps(*s.get<SphereCollider>(), *b.get<BoxCollider>()));
    s.transform().setLocalPosition({0.9f, 0.2f, 0});
    EXPECT_TRUE(Physics3D::overlaps(*s.get<SphereCollider>(), *b.get<BoxCollider>()));
    GameObject& s2 = sphere("s2", {1.9f, 0.2f, 0}, 0.5f, true);
    EXPECT_TRUE(Physics3D::overlaps(*s.get<SphereCollider>(), *s2.get<SphereCollider>()));
    s2.transform().setLocalPosition({2.0f, 0.2f, 0.1f});
    EXPECT_FALSE(Physics3D::overlaps(*s.get<SphereCollider>(), *s2.get<SphereCollider>()));
}

// Hides whatever it touches: the coin vanishes at the first contact.
class Collect : public Component {
public:
    int seen = 0;
    bool destroyInstead = false;
    void onTriggerEnter(Component& other) override {
        ++seen;
        GameObject& coin = other.gameObject().parent() ? *other.gameObject().parent() : other.gameObject();
        if (destroyInstead) {
            engine().destroy(coin);
        } else {
            coin.setActive(false);
        }
    }
};

TEST_F(Physics3DTest, ACallbackMayHideOrDestroyWhatItTouched) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        t.load("contacts", [](engine::Engine&) {});
        GameObject& player = sphere("player", {0, 0, 0}, 0.5f, false);
        player.add<Rigidbody>();
        auto& collect = player.add<Collect>();
        collect.destroyInstead = destroy;
        // One coin with two touchable parts: hiding it at the first contact
        // means the second part is never reported.
        GameObject& coin = t->create("coin");
        box("partA", {0, 0, 0.3f}, {1, 1, 1}, true, &coin);
        box("partB", {0, 0, -0.3f}, {1, 1, 1}, true, &coin);
        t.frames(3);
        EXPECT_EQ(collect.seen, 1);
        EXPECT_EQ(world->colliderCount(), 1u);
        // Only the first part's pair was told (to one or both sides, in either order).
        ASSERT_FALSE(log.empty());
        const std::string part = log[0].find("partA") != std::string::npos ? "partA" : "partB";
        for (const std::string& line : log) EXPECT_NE(line.find(part), std::string::npos) << line;
        log.clear();
    }
}

TEST_F(Physics3DTest, ContactsOfOneStepAreToldInTheOrderTheCollidersJoinedWhateverTheirHandles) {
    // Handle numbers depend on what the process made and unmade before; the order of two contacts
    // met in one step must not, or one scene played twice in a process could end two ways.
    GameObject& player = sphere("player", {0, 0, -5}, 0.5f, false);
    player.add<Rigidbody>();
    GameObject& early = box("early", {0, 0, 0.2f}, {1, 1, 1}, true);
    GameObject& late = box("late", {0, 0, -0.2f}, {1, 1, 1}, true);
    // "late" joins the world first: it is switched off and on before "early" is.
    for (GameObject* o : {&late, &early}) o->get<BoxCollider>()->setEnabled(false);
    for (GameObject* o : {&late, &early}) o->get<BoxCollider>()->setEnabled(true);
    t.frames(1);
    ASSERT_TRUE(log.empty());
    player.transform().setLocalPosition({0, 0, 0});
    t.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"player<-late", "late<-player", "player<-early", "early<-player"}));
}

TEST_F(Physics3DTest, SwitchingAColliderOffAndOnReportsAgain) {
    GameObject& player = sphere("player", {0, 0, 0}, 0.5f, false);
    player.add<Rigidbody>();
    GameObject& gate = box("gate", {0, 0, 0}, {1, 1, 1}, true);
    t.frames(1);
    EXPECT_EQ(log.size(), 2u);
    gate.get<BoxCollider>()->setEnabled(false);
    t.frames(1);
    EXPECT_EQ(world->contactCount(), 0u);
    gate.get<BoxCollider>()->setEnabled(true);
    t.frames(1);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(Physics3DTest, CopiesOfTemplatesTakePartAndTemplatesDoNot) {
    GameObject& player = sphere("player", {0, 0, 0}, 0.5f, false);
    player.add<Rigidbody>();
    GameObject& tmpl = t->createTemplate("coin");
    tmpl.add<BoxCollider>().isTrigger = true;
    t.frames(1);
    EXPECT_EQ(world->colliderCount(), 1u);
    GameObject& copy = t->instantiate(tmpl);
    copy.transform().setLocalPosition({0, 0, 0.2f});
    t.frames(1);
    EXPECT_EQ(world->colliderCount(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"player<-coin"}));
}

} // namespace

namespace {

// The step tests only what is near a body, along z; this checks it against testing every collider, on a
// long track whose items sit on groups that slide across, some of them large, some switched off and on.
TEST_F(Physics3DTest, AlongALongTrackTheContactsAreThoseOfTestingEveryCollider) {
    GameObject& player = sphere("player", {0, 0, -2}, 0.5f, false);
    player.add<Rigidbody>();
    std::vector<GameObject*> groups, items;
    for (int g = 0; g < 40; ++g) {
        GameObject& group = t->create("group" + std::to_string(g));
        group.transform().setLocalPosition({0, 0, static_cast<float>(g) * 3.0f});
        groups.push_back(&group);
        for (int k = 0; k < 3; ++k) {
            const float size = (g * 3 + k) % 7 == 0 ? 3.5f : 0.6f;
            items.push_back(&box("item", {static_cast<float>(k - 1) * 1.2f, 0, static_cast<float>(k)}, {size, 1, size}, true, &group));
        }
    }
    const auto* body = player.get<SphereCollider>();
    int touched = 0;
    for (int f = 0; f < 700; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        player.transform().setLocalPosition({1.3f * std::sin(static_cast<float>(f) * 0.05f), 0, -2.0f + static_cast<float>(f) * 0.18f});
        GameObject& slid = *groups[static_cast<std::size_t>(f) % groups.size()];
        slid.transform().setLocalPosition({std::sin(static_cast<float>(f)) * 0.8f, 0, slid.transform().localPosition().z});
        if (f == 350) { // most of the track goes at once, as a level's first frame drops the sides its draws hide
            std::vector<GameObject*> kept;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i % 4 == 0) {
                    kept.push_back(items[i]);
                } else {
                    t->destroy(*items[i]);
                }
            }
            items = kept;
        }
        GameObject& blinking = *items[static_cast<std::size_t>(f * 7) % items.size()];
        blinking.setActive(f % 3 != 0);
        std::size_t overlapping = 0;
        for (GameObject* item : items) {
            if (item->activeInHierarchy() && Physics3D::overlaps(*body, *item->get<BoxCollider>())) ++overlapping;
        }
        t.frames(1);
        ASSERT_EQ(world->contactCount(), overlapping);
        touched += overlapping > 0 ? 1 : 0;
    }
    EXPECT_GT(touched, 100); // the walk met items often enough to mean something
}

// A glider's collider is worked out as it glides; whatever changes after the glide and before the step (a turn,
// a scale, another glide, a move of its own object or of the glider's parent) still counts at that step.
TEST_F(Physics3DTest, AGlidersColliderIsWhereItsGlideAndAnyChangeAfterItPutIt) {
    GameObject& player = sphere("player", {0, 0, 0}, 0.6f, false);
    player.add<Rigidbody>();
    GameObject& patch = t->create("patch");
    std::vector<GameObject*> gliders, bodies;
    for (int g = 0; g < 8; ++g) {
        GameObject& glider = t->create("glider", &patch);
        glider.transform().setLocalPosition({0, 0, static_cast<float>(g) * 2.0f});
        gliders.push_back(&glider);
        bodies.push_back(&box("body", {0.2f, 0, 0}, {0.5f, 1, 1.6f}, true, &glider)); // as a pickpocket's body
    }
    int touched = 0;
    for (int f = 0; f < 400; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        for (GameObject* b : bodies) (void)b->transform().world(); // fresh, as the draw leaves them
        player.transform().setLocalPosition({0, 0, 0.04f * static_cast<float>(f)});
        for (std::size_t g = 0; g < gliders.size(); ++g) {
            const float phase = static_cast<float>(f) * 0.09f + static_cast<float>(g);
            gliders[g]->transform().glideTo({0.5f + 1.3f * std::sin(phase), 0, static_cast<float>(g) * 2.0f + std::cos(phase)});
        }
        // Then one change after a glide, a different one each frame.
        GameObject& glider = *gliders[static_cast<std::size_t>(f) % gliders.size()];
        GameObject& body = *glider.child(0);
        switch (f % 6) {
        case 0: glider.transform().setLocalEulerAngles({0, static_cast<float>(f * 37 % 180), 0}); break;
        case 1: body.transform().setLocalScale(glm::vec3(f % 12 < 6 ? 2.5f : 1.0f)); break;
        case 2: glider.transform().glideTo(glider.transform().localPosition() + glm::vec3(0.9f, 0, 0)); break;
        case 3: body.transform().setLocalPosition({f % 12 < 6 ? 1.5f : 0.2f, 0, 0}); break;
        case 4: patch.transform().glideTo({0.3f * std::sin(static_cast<float>(f)), 0, 0}); break;
        default: break;
        }
        const bool touches = stepAndCheckAgainstEveryPair(player, bodies);
        if (HasFailure()) return;
        touched += touches ? 1 : 0;
    }
    EXPECT_GT(touched, 50);
}

// Gliders far from every body along a long track: some glide every frame, some rest for a while, one jumps from far
// off to beside the player in one glide, one grows while far off, and the contacts are those of testing every pair
// where they stand, frame after frame, as the player walks the length of them.
TEST_F(Physics3DTest, GlidersFarFromTheBodyMeetItWhereverTheirGlidesPutThem) {
    GameObject& player = sphere("player", {0, 0, -4}, 0.5f, false);
    player.add<Rigidbody>();
    GameObject& track = t->create("track");
    track.transform().setLocalScale(glm::vec3(1.25f)); // the track's items are scaled
    std::vector<GameObject*> gliders, bodies;
    for (int g = 0; g < 60; ++g) {
        GameObject& glider = t->create("glider", &track);
        glider.transform().setLocalPosition({0, 0, static_cast<float>(g) * 3.0f});
        gliders.push_back(&glider);
        bodies.push_back(&box("body", {0, 0.8f, 0}, {0.6f, 1.5f, 0.5f}, true, &glider));
    }
    int touched = 0;
    for (int f = 0; f < 900; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        for (GameObject* b : bodies) (void)b->transform().world(); // fresh, as the draw leaves them
        const float walked = -4.0f + 0.26f * static_cast<float>(f);
        player.transform().setLocalPosition({0.8f * std::sin(static_cast<float>(f) * 0.05f), 0, walked});
        for (std::size_t g = 0; g < gliders.size(); ++g) {
            if (g % 5 == 1 && (f / 40) % 2 == 1) continue; // resting
            const float phase = static_cast<float>(f) * 0.06f * static_cast<float>(1 + g % 3) + static_cast<float>(g);
            const float z = static_cast<float>(g) * 3.0f + (g % 2 == 0 ? 1.2f * std::sin(phase) : 0.0f);
            const float x = g % 3 == 0 ? 1.4f * std::sin(phase * 0.7f) : 0.9f + 0.5f * std::sin(phase * 0.7f); // some across zero
            gliders[g]->transform().glideTo({x, 0, z});
        }
        if (f % 150 == 100) { // one from far ahead lands beside the player for a frame
            GameObject& jumper = *gliders[(static_cast<std::size_t>(f) / 150 * 17 + 40) % gliders.size()];
            jumper.transform().glideTo({player.transform().localPosition().x, 0, walked / 1.25f});
        }
        if (f == 300) bodies[58]->get<BoxCollider>()->size = {6.0f, 1.5f, 30.0f}; // grows while far off
        const bool touches = stepAndCheckAgainstEveryPair(player, bodies);
        if (HasFailure()) return;
        touched += touches ? 1 : 0;
    }
    EXPECT_GT(touched, 60);
}

} // namespace
