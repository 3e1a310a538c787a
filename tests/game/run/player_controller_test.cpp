// PlayerController in the tween test scene: the wait for the first hold, the
// endless step chain, the lateral band, the camera follow and the press events.
#include "game/run/player_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tween/tweens.h"
#include "game/core/game_manager.h"
#include "game/scenes/scenes.h"
#include "platform/log.h"
#include "support/test_engine.h"

namespace {

using testing_support::TestEngine;

struct Press {
    bool pressed;
    float distance;
    bool operator==(const Press&) const = default;
};
std::vector<Press> g_presses;
std::vector<bool> g_plain;

void recordSpeed(bool pressed, float distance) { g_presses.push_back({pressed, distance}); }
void recordPlain(bool pressed) { g_plain.push_back(pressed); }
void throwing(bool, float) { throw std::runtime_error("listener broke"); }

class PlayerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_presses.clear();
        g_plain.clear();
        PlayerController::RegisterOnPressedChange(engine::Callback<bool, float>::of(&recordSpeed));
        PlayerController::RegisterOnPressedChange(engine::Callback<bool>::of(&recordPlain));
        t->time().fixedDeltaTime = 0.02f;
        t->time().maximumDeltaTime = 0.5f;
        t.load("TweenTest", scenes::buildTweenTest);
        player = t->findActive("playerParent");
        cam = t->findActive("camGame");
        controller = player->get<PlayerController>();
    }
    void TearDown() override {
        PlayerController::DeRegisterOnPressedChange(engine::Callback<bool, float>::of(&recordSpeed));
        PlayerController::DeFRegisterOnPressedChange(engine::Callback<bool>::of(&recordPlain));
    }

    glm::vec3 pos() const { return player->transform().position(); }

    TestEngine t;
    engine::GameObject* player = nullptr;
    engine::GameObject* cam = nullptr;
    PlayerController* controller = nullptr;
};

TEST_F(PlayerControllerTest, CreationSetsTheFixedStepAndTheTweenModule) {
    EXPECT_FLOAT_EQ(t->time().fixedDeltaTime, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(t->time().maximumDeltaTime, 1.0f / 12.0f);
    EXPECT_NE(t->system<engine::Tweens>(), nullptr);
}

TEST_F(PlayerControllerTest, NothingMovesBeforeTheFirstHold) {
    t.run(2.0);
    EXPECT_EQ(pos(), glm::vec3(0.0f));
    EXPECT_TRUE(g_presses.empty());
    EXPECT_FLOAT_EQ(controller->speedBounceInSeconds, 0.3f);
}

TEST_F(PlayerControllerTest, FirstStepIsZeroLengthAndPressesAreReportedOneUpdateLate) {
    t.hold(true, 0.5f);
    // The start routine sees the hold and starts the chain; in the same frame the
    // step's first update reports the initial states, which differ (true before, false now).
    t.frames(1);
    EXPECT_FLOAT_EQ(controller->speedBounceInSeconds, 0.298f);
    EXPECT_EQ(g_presses, (std::vector<Press>{{false, 0.0f}}));
    EXPECT_EQ(g_plain, (std::vector<bool>{false}));
    t.frames(1); // the press found by that first update is reported by the next one
    EXPECT_EQ(g_presses, (std::vector<Press>{{false, 0.0f}, {true, 0.6f}}));
    t.run(0.5);
    EXPECT_FLOAT_EQ(pos().z, 0.0f); // the first step (0.596 s) carries no distance
    t.run(0.2);
    EXPECT_GT(pos().z, 0.0f);
    EXPECT_EQ(g_presses.size(), 2u); // a held press is not reported again
}

TEST_F(PlayerControllerTest, StepsSpeedUpToTheFloorAndWalkTheTiersDistance) {
    GameManager::welthStatus = welthStatus::Rich; // 1.0 a step in the test scene
    t.hold(true, 0.5f);
    t.run(40.0); // far beyond the 75 steps that reach the shortest step
    EXPECT_FLOAT_EQ(controller->speedBounceInSeconds, 0.15f);
    // From here every step is 0.3 s long (18 frames) and moves 1.0.
    const float z0 = pos().z;
    t.frames(18 * 10);
    EXPECT_NEAR(pos().z - z0, 10.0f, 1.0f);
    EXPECT_FLOAT_EQ(controller->speedBounceInSeconds, 0.15f);
}

TEST_F(PlayerControllerTest, FirstHoldWhilePausedStartsTheChainButWalksOnlyOnceControlsAreOn) {
    GameManager::isControllerOn = false;
    t.hold(true, 0.8f);
    t.run(2.0);
    EXPECT_LT(controller->speedBounceInSeconds, 0.3f); // the chain is running
    EXPECT_EQ(pos(), glm::vec3(0.0f));                 // but nothing moved, not even sideways
    EXPECT_FALSE(controller->isPressed);
    GameManager::isControllerOn = true;
    t.run(2.0);
    EXPECT_GT(pos().z, 0.0f);
    EXPECT_GT(pos().x, 0.0f);
    EXPECT_TRUE(controller->isPressed);
}

TEST_F(PlayerControllerTest, ReleasingMidStepFinishesThatStepThenStands) {
    t.hold(true, 0.5f);
    t.run(3.0);
    const float before = pos().z;
    t.hold(false);
    t.run(3.0);
    const float after = pos().z;
    // The step under way is finished (its 0.6) and the later ones are zero-length.
    EXPECT_GT(after, before);
    EXPECT_LE(after - before, 0.6f + 1e-4f);
    EXPECT_NEAR(std::remainder(after, 0.6f), 0.0f, 1e-3f); // ends on a whole step
    t.run(2.0);
    EXPECT_FLOAT_EQ(pos().z, after);
    EXPECT_EQ(g_presses.back(), (Press{false, 0.0f}));
}

TEST_F(PlayerControllerTest, TheFingerSteersWithinTheBand) {
    struct Case {
        float fraction; // of the screen width
        float settlesAt;
    };
    const Case cases[] = {{0.0f, -1.35f}, {0.3f, -1.35f}, {0.5f, 0.0f}, {0.55f, 0.35f}, {0.6f, 0.7f}, {1.0f, 1.35f}};
    t.hold(true, 0.5f);
    t.frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE("finger at " + std::to_string(c.fraction));
        t->input().movePointer({c.fraction * t->input().screenWidth(), 480.0f});
        t.run(3.0);
        EXPECT_NEAR(pos().x, c.settlesAt, 1e-3f);
        EXPECT_FLOAT_EQ(pos().y, 0.0f);
    }
}

TEST_F(PlayerControllerTest, TheCameraFollowsAlongZOnly) {
    const glm::vec3 start = cam->transform().position();
    t.hold(true, 0.9f);
    for (int i = 0; i < 4; ++i) {
        t.run(1.0);
        const glm::vec3 c = cam->transform().position();
        EXPECT_FLOAT_EQ(c.x, start.x);
        EXPECT_FLOAT_EQ(c.y, start.y);
        EXPECT_FLOAT_EQ(c.z, pos().z - 6.0f);
    }
}

TEST_F(PlayerControllerTest, AFailingListenerIsLoggedAndSkipsTheRestOfTheRaise) {
    std::vector<std::string> lines;
    auto previous = platform::log::setSink([&](platform::log::Level, std::string_view m) { lines.emplace_back(m); });
    // Registered before ours would be: the throwing one runs first and the rest is skipped.
    PlayerController::DeRegisterOnPressedChange(engine::Callback<bool, float>::of(&recordSpeed));
    PlayerController::RegisterOnPressedChange(engine::Callback<bool, float>::of(&throwing));
    PlayerController::RegisterOnPressedChange(engine::Callback<bool, float>::of(&recordSpeed));
    t.hold(true, 0.5f);
    t.run(2.0);
    PlayerController::DeRegisterOnPressedChange(engine::Callback<bool, float>::of(&throwing));
    platform::log::setSink(previous);
    EXPECT_TRUE(g_presses.empty());
    EXPECT_EQ(g_plain, (std::vector<bool>{false, true})); // the plain list still ran each time
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("listener broke"), std::string::npos);
    EXPECT_GT(pos().z, 0.0f); // and the walk went on
}

TEST_F(PlayerControllerTest, LeavingTheLevelEndsTheChain) {
    t.hold(true, 0.5f);
    t.run(1.0);
    ASSERT_GE(engine::Tweens::of(t.engine()).count(), 1u);
    t.load("Empty", [](engine::Engine&) {});
    t.run(1.0);
    EXPECT_EQ(engine::Tweens::of(t.engine()).count(), 0u);
}

TEST_F(PlayerControllerTest, DestroyingTheControllerAloneEndsTheChain) {
    t.hold(true, 0.5f);
    t.run(1.0);
    const std::size_t running = engine::Tweens::of(t.engine()).count(); // the step and the widgets' effects
    t->destroy(*controller);
    t.run(1.0);
    EXPECT_EQ(engine::Tweens::of(t.engine()).count(), running - 1);
    const float z = pos().z;
    t.run(1.0);
    EXPECT_FLOAT_EQ(pos().z, z);
}

} // namespace
