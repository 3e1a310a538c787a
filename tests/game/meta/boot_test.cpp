// The way into the game: the splash's pause, the privacy notice, and the
// home screen's bouncing ball - built by the real scene code.
#include <gtest/gtest.h>

#include "engine/physics2d/rigidbody_2d.h"
#include "engine/render/audio_source.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/flow/flow_fixture.h"
#include "game/meta/ball_home.h"
#include "game/scenes/scenes.h"
#include "platform/audio_service.h"

namespace {

// Runs the splash, privacy and home scenes on simulated time and checks when the scene changes and
// how the home ball behaves. BootTest opens a scene inside each test, while BallTest opens the
// home screen in its constructor, so its tests start with the ball already found. Deadlines are
// checked by running to just before them and then up to or past them.
class BootTest : public FlowTest {};

TEST_F(BootTest, TheSplashHandsOverToTheHomeScreenAfterFiveSeconds) {
    open("Splash", scenes::buildSplash);
    t.run(4.9);
    EXPECT_EQ(t->activeScene(), "Splash");
    // Brings the total to 5.05 seconds, just past the pause that still held at 4.9.
    t.run(0.15);
    EXPECT_EQ(t->activeScene(), "HomeScreen");
}

TEST_F(BootTest, AgreeingToThePrivacyNoticeStoresItEveryTimeAndGoesHome) {
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // Reset on each visit, so that the second pass shows the value being written again and not
        // merely left over.
        store->setInt("isPP", 0);
        open("pp", scenes::buildPrivacyPolicy);
        click("OnAgreeButtonClick");
        EXPECT_EQ(pref("isPP"), 1);
        EXPECT_EQ(t->activeScene(), "HomeScreen");
    }
}

class BallTest : public FlowTest {
protected:
    BallTest() {
        auto audio = std::make_unique<platform::SilentAudio>();
        // The raw pointer is taken before ownership moves into the audio system, so that tests can
        // still read the voices played.
        silent = audio.get();
        t->addSystem<engine::AudioSystem>(std::move(audio));
        open("HomeScreen", scenes::buildHomeScreen);
        ball = find("BallHome");
    }
    platform::Color colour() const { return ball->get<engine::SpriteRenderer>()->color; }
    glm::vec2 velocity() const { return ball->get<engine::Rigidbody2D>()->velocity(); }
    platform::SilentAudio* silent = nullptr;
    engine::GameObject* ball = nullptr;
};

TEST_F(BallTest, TheBallTakesANewColourEveryFiveSecondsAndItsTrailFollows) {
    for (int period = 0; period < 3; ++period) {
        SCOPED_TRACE(period);
        const platform::Color now = colour();
        EXPECT_EQ(now.a, 1.0f);
        for (float channel : {now.r, now.g, now.b}) {
            EXPECT_GE(channel, 1.0f / 255.0f);
            EXPECT_LE(channel, 1.0f);
        }
        EXPECT_EQ(ball->child(0)->get<engine::TrailRenderer>()->startColor, now);
        // Each pass runs 4.9 + 0.1 = 5 seconds, which keeps all three passes in step with the
        // colour change.
        t.run(4.9);
        EXPECT_EQ(colour(), now);
        t.run(0.1);
        EXPECT_NE(colour(), now);
    }
}

TEST_F(BallTest, EveryTwentySecondsTheSpeedIsSetBackInTheDirectionOfTravel) {
    auto& home = *ball->get<BallHome>();
    t.run(19.9);
    const float tired = glm::length(velocity());
    EXPECT_LT(tired, home.veocity - 0.5f) << "the ball slows down between pushes";
    glm::vec2 before = velocity();
    int pushes = 0;
    // Goes frame by frame around the 20 second mark, since the push shows only as a difference
    // between two neighbouring frames.
    while (t->time().time < 20.2) {
        before = velocity();
        t.frames(1);
        // A speed change above 0.5 within one frame counts as a push. The check above made sure
        // that the ball had lost more than that.
        if (std::abs(glm::length(velocity()) - glm::length(before)) > 0.5f) {
            ++pushes;
            EXPECT_NEAR(glm::length(velocity()), home.veocity, 1e-3f);
            // A cosine above 0.999 allows a turn of less than about 2.6 degrees, so the push
            // restores speed and keeps the heading.
            EXPECT_GT(glm::dot(glm::normalize(velocity()), glm::normalize(before)), 0.999f);
        }
    }
    EXPECT_EQ(pushes, 1);
}

TEST_F(BallTest, EveryBounceOffAWallPlaysTheBounceSound) {
    t.run(10);
    std::size_t bounces = 0;
    for (const auto& v : silent->voices()) bounces += v.clip == "bounce";
    EXPECT_GE(bounces, 3u) << "5 units a second across a 10.8 x 19.2 box";
    const glm::vec3 p = ball->transform().position();
    // Half of the 10.8 by 19.2 box, measured from its centre: the ball has not left through a
    // wall.
    EXPECT_LE(std::abs(p.x), 5.4f);
    EXPECT_LE(std::abs(p.y), 9.6f);
}

} // namespace
