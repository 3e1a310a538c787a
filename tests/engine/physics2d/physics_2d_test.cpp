/*
 * Drives the 2D physics world through a headless test engine and checks what game code would see:
 * transforms, velocities, contact callbacks and body counts. The fixture loads an empty scene, and
 * each test builds its objects, runs simulated time, then compares positions with values worked
 * out by hand. Objects made by the fixture's helpers carry a logging component that appends to one
 * shared list of strings, so the order and number of reports can be checked as well as the motion.
 */
#include "engine/physics2d/physics_2d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigidbody_2d.h"
#include "support/test_engine.h"

namespace {

using engine::BodyType2D;
using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Component;
using engine::EdgeCollider2D;
using engine::GameObject;
using engine::Physics2D;
using engine::Rigidbody2D;

// Writes down every contact its object is told about, as "kind:self<-other".
class ContactLog2D : public Component {
public:
    std::vector<std::string>* log = nullptr;
    // When set, the trigger callback deactivates the other object while contacts are still being
    // reported, so the world must cope with a body leaving in the middle of that.
    bool hideOnTrigger = false;
    void onCollisionEnter2D(Component& other) override {
        log->push_back("hit:" + gameObject().name() + "<-" + other.gameObject().name());
    }
    void onTriggerEnter2D(Component& other) override {
        log->push_back("trigger:" + gameObject().name() + "<-" + other.gameObject().name());
        if (hideOnTrigger) other.gameObject().setActive(false);
    }
};

class Physics2DTest : public ::testing::Test {
protected:
    Physics2DTest() { t.load("plane", [](engine::Engine&) {}); }

    Physics2D& world() { return Physics2D::of(t.engine()); }

    // Without gravity or friction, and with a bounciness of 1 by default, contacts are the one
    // thing that changes the ball's velocity, so tests can predict its path from the start values.
    GameObject& ball(const std::string& name, glm::vec2 at, glm::vec2 velocity, float bounciness = 1.0f) {
        GameObject& o = t->create(name);
        o.transform().setLocalPosition({at, 0.0f});
        auto& rb = o.add<Rigidbody2D>();
        rb.gravityScale = 0.0f;
        rb.setVelocity(velocity);
        auto& c = o.add<CircleCollider2D>();
        c.radius = 0.25f;
        c.bounciness = bounciness;
        c.friction = 0.0f;
        // The callbacks use this pointer without a null check, so it has to be set before the
        // first contact.
        o.add<ContactLog2D>().log = &log;
        return o;
    }

    // Four walls around the box from -half to +half, as fixed edge colliders.
    void walls(glm::vec2 half) {
        const glm::vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        const char* names[4] = {"Bottom", "Right", "Top", "Left"};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = t->create(names[i]);
            auto& e = w.add<EdgeCollider2D>();
            // The modulo closes the loop: the last wall, i = 3, runs from corner 3 back to corner
            // 0.
            e.points = {corners[i], corners[(i + 1) % 4]};
            e.bounciness = 1.0f;
            e.friction = 0.0f;
            w.add<ContactLog2D>().log = &log;
        }
    }

    testing_support::TestEngine t;
    std::vector<std::string> log;
};

TEST_F(Physics2DTest, ABallBouncesInsideWallsAndEveryBounceIsReportedToBothSides) {
    world().setGravity({0, 0});
    walls({2, 3});
    GameObject& b = ball("Ball", {0, 0}, {5, 3});
    t.run(10.0);
    const glm::vec3 p = b.transform().position();
    EXPECT_LE(std::abs(p.x), 2.0f);
    EXPECT_LE(std::abs(p.y), 3.0f);
    EXPECT_NEAR(glm::length(b.get<Rigidbody2D>()->velocity()), glm::length(glm::vec2(5, 3)), 0.05f)
        << "perfectly bouncy walls keep the speed";
    int ballHits = 0, wallHits = 0;
    for (const std::string& s : log) {
        // rfind with position 0 matches at the start of the string or not at all, so this is a
        // prefix test.
        if (s.rfind("hit:Ball<-", 0) == 0) ++ballHits;
        if (s.find("<-Ball") != std::string::npos) ++wallHits;
    }
    // The ball's centre can travel 3.5 across (4 less two radii) and 5.5 up and down. In 10 s it
    // covers 50 and 30, which gives 14 and 5 hits; 18 leaves room for one fewer.
    EXPECT_GE(ballHits, 18) << "about 14 bounces across and 5 up and down in 10 s";
    EXPECT_EQ(ballHits, wallHits);
}

TEST_F(Physics2DTest, GravityPullsADynamicBodyAndTheTransformFollowsIt) {
    GameObject& b = t->create("Falling");
    b.transform().setLocalPosition({0, 10, 0});
    b.add<Rigidbody2D>();
    b.add<CircleCollider2D>();
    t.run(1.0);
    // Free fall from rest for 1 s drops 4.905, to about y = 5.1; the tolerance absorbs the error
    // of stepping in fixed slices.
    EXPECT_NEAR(b.transform().position().y, 10.0f - 0.5f * 9.81f, 0.3f);
    EXPECT_LT(b.get<Rigidbody2D>()->velocity().y, -9.0f);
}

TEST_F(Physics2DTest, TriggersReportOverlapWithoutBlockingAndACallbackMayHideTheOther) {
    world().setGravity({0, 0});
    GameObject& edge = t->create("OffScreen");
    edge.transform().setLocalPosition({3, 0, 0});
    auto& box = edge.add<BoxCollider2D>();
    box.size = {1, 10};
    box.isTrigger = true;
    auto& logger = edge.add<ContactLog2D>();
    logger.log = &log;
    logger.hideOnTrigger = true;

    GameObject& b = ball("Ball", {0, 0}, {6, 0});
    t.run(1.0);
    EXPECT_FALSE(b.activeSelf()) << "the trigger's callback hid the ball";
    // The box's near face is at 3 - 0.5 = 2.5, so a ball of radius 0.25 first touches it with its
    // centre at 2.25, after about 0.375 s.
    EXPECT_NEAR(b.transform().position().x, 2.25f, 0.15f) << "stopped where it crossed in, not bounced back";
    ASSERT_EQ(log.size(), 1u) << "the ball, hidden by the first report, is not told";
    EXPECT_EQ(log[0], "trigger:OffScreen<-Ball");
    // The trigger object has no Rigidbody2D and is still active, so a count of zero also shows
    // that a lone collider is not counted as a body.
    EXPECT_EQ(world().bodyCount(), 0u) << "the hidden ball left the world";

    // Shown again, the ball comes back with its speed and crosses on.
    log.clear();
    b.transform().setPosition({0, 0, 0});
    b.setActive(true);
    t.run(1.0);
    EXPECT_EQ(log, std::vector<std::string>{"trigger:OffScreen<-Ball"}) << "reported again on the way in";
    EXPECT_FALSE(b.activeSelf());
}

TEST_F(Physics2DTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    world().setGravity({0, 0});
    GameObject& paddle = t->create("Paddle");
    auto& rb = paddle.add<Rigidbody2D>();
    rb.bodyType = BodyType2D::Kinematic;
    paddle.add<BoxCollider2D>().size = {0.5f, 2.0f};
    GameObject& b = ball("Ball", {1.0f, 0}, {0, 0}, 0.0f);
    t.frames(2);
    for (int i = 0; i < 60; ++i) {
        paddle.transform().setPosition({i * 0.02f, 0, 0});
        t.frames(1);
    }
    // The paddle's centre ends at 1.18 and its leading face at 1.43, past the ball's starting
    // centre at 1.0, so a ball that was not pushed would fail this.
    EXPECT_GT(b.transform().position().x, 1.2f) << "the paddle moved through where the ball was";
    EXPECT_NEAR(paddle.transform().position().x, 59 * 0.02f, 1e-4f) << "the world never moves a kinematic body";
}

TEST_F(Physics2DTest, ShapesScaleWithTheirObjectAndChildCollidersJoinTheParentBody) {
    world().setGravity({0, -10});
    GameObject& floor = t->create("Floor");
    floor.transform().setLocalScale({10, 1, 1});
    floor.add<BoxCollider2D>().size = {1, 1}; // 10 wide after scaling, top at y = 0.5

    GameObject& crate = t->create("Crate");
    crate.transform().setLocalPosition({4, 3, 0});
    // Rotation is locked so the foot stays straight below the crate; tipping over would change the
    // resting height.
    crate.add<Rigidbody2D>().fixedRotation = true;
    GameObject& foot = t->create("Foot", &crate);
    foot.transform().setLocalPosition({0, -1, 0});
    auto& footShape = foot.add<CircleCollider2D>();
    footShape.radius = 0.5f;
    t.run(3.0);
    // Floor top 0.5 plus foot radius 0.5 puts the foot at y = 1 and the crate at 2. At x = 4 the
    // crate is over the floor only because of the scale: unscaled, the floor would end at x = 0.5.
    EXPECT_NEAR(crate.transform().position().y, 2.0f, 0.05f) << "the foot (1 below) rests on the floor's top";
    EXPECT_EQ(footShape.attachedRigidbody(), crate.get<Rigidbody2D>());
}

} // namespace
