#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/particle_effect.h"
#include "game/core/game_manager.h"
#include "game/run/ball.h"
#include "game/run/final_patch.h"
#include "game/run/mover_item.h"
#include "game/run/off_screen.h"
#include "run_fixture.h"

namespace {

using engine::GameObject;

using PropsTest = RunTest;

TEST_F(PropsTest, MoversGlideBetweenTheirPointsOnTheGameClock) {
    struct Case {
        const char* what;
        glm::vec3 pos1, pos2;
        float speed;
    };
    const Case cases[] = {
        {"default speed", {-1, 0, 2}, {1, 0, 2}, 1.0f},
        {"fast", {0, 0, 0}, {0, 2, 0}, 3.0f},
        {"reversed", {-1, 0, 2}, {1, 0, 2}, -1.0f},
        {"still at speed 0", {-1, 0, 0}, {1, 0, 0}, 0.0f},
        {"one point", {0.5f, 0, 1}, {0.5f, 0, 1}, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoverItem* mover = nullptr;
        t.load("movers", [&](engine::Engine& e) {
            GameObject& patch = e.create("patch");
            patch.transform().setLocalPosition({0, 0, 30}); // movers work in their parent's space
            GameObject& o = e.create("thief", &patch);
            mover = &o.add<MoverItem>();
            mover->Pos1 = c.pos1;
            mover->Pos2 = c.pos2;
            mover->speed = c.speed;
        });
        for (int f = 0; f < 120; ++f) {
            t.frames(1);
            const double time = t->time().time;
            const float s = std::sin(static_cast<float>(time) * c.speed);
            const float k = (s + 1.0f) * 0.5f;
            const glm::vec3 expected = c.pos1 + (c.pos2 - c.pos1) * k;
            const glm::vec3 got = mover->transform().localPosition();
            ASSERT_NEAR(got.x, expected.x, 1e-5f);
            ASSERT_NEAR(got.y, expected.y, 1e-5f);
            ASSERT_NEAR(got.z, expected.z, 1e-5f);
        }
    }
}

TEST_F(PropsTest, MoversOfEqualSpeedMoveInStepAndStartAtTheMidpoint) {
    MoverItem *a = nullptr, *b = nullptr;
    t.load("pair", [&](engine::Engine& e) {
        a = &e.create("a").add<MoverItem>();
        b = &e.create("b").add<MoverItem>();
        a->Pos1 = b->Pos1 = {-1, 0, 0};
        a->Pos2 = b->Pos2 = {1, 0, 0};
    });
    t.frames(1);
    // Whatever the frame, both sit at the same place; a quarter turn in, at Pos2.
    t.run(std::acos(-1.0) / 2 - t->time().time);
    EXPECT_EQ(a->transform().localPosition(), b->transform().localPosition());
    EXPECT_NEAR(a->transform().localPosition().x, 1.0f, 0.02f);

}

TEST_F(PropsTest, TheFinishPlaysItsEffectsWhenTheRunIsWonAndStopsListeningWhenOff) {
    FinalPatch* finish = nullptr;
    std::vector<engine::ParticleEffect*> effects;
    t.load("end", [&](engine::Engine& e) {
        GameObject& end = e.create("endPatch");
        finish = &end.add<FinalPatch>();
        for (const char* name : {"confettiLeft", "confettiRight"}) {
            auto& fx = e.create(name, &end).add<engine::ParticleEffect>();
            fx.bursts.push_back({});
            effects.push_back(&fx);
            finish->winParticles.push_back(&fx);
        }
    });
    t.frames(1);
    EXPECT_FALSE(effects[0]->isPlaying());
    EXPECT_EQ(GameManager::OnGameWin.size(), 1u);
    GameManager::CallOnGameWin();
    EXPECT_TRUE(effects[0]->isPlaying());
    EXPECT_TRUE(effects[1]->isPlaying());

    finish->gameObject().setActive(false);
    EXPECT_EQ(GameManager::OnGameWin.size(), 0u);
    finish->gameObject().setActive(true);
    EXPECT_EQ(GameManager::OnGameWin.size(), 1u);

    // No effects at all is allowed.
    finish->winParticles.clear();
    GameManager::CallOnGameWin();
}

TEST_F(PropsTest, OffScreenTakesBackWhatLeavesTheScreen) {
    GameObject* pool = nullptr;
    OffScreen* edge = nullptr;
    t.load("pool", [&](engine::Engine& e) {
        edge = &e.create("edge").add<OffScreen>();
        pool = &e.create("pool");
        for (const char* name : {"b0", "b1", "b2"}) e.create(name, pool).add<ball>();
    });
    t.frames(1);
    GameObject& b0 = *pool->child(0);
    ASSERT_TRUE(b0.get<ball>()->TriggerIds.empty()) << "a ball starts with no trigger ids";
    b0.get<ball>()->TriggerIds = {3, 7};
    edge->onTriggerEnter2D(*b0.get<ball>());
    EXPECT_FALSE(b0.activeSelf());
    EXPECT_EQ(pool->child(2), &b0);
    EXPECT_TRUE(b0.get<ball>()->TriggerIds.empty());

    // Something without a ball is still taken back (and the scene is told in the log).
    GameObject& stray = t->create("stray", pool);
    auto& c = stray.add<MoverItem>();
    pool->child(0)->setSiblingIndex(3);
    edge->onTriggerEnter2D(c);
    EXPECT_FALSE(stray.activeSelf());
    EXPECT_EQ(pool->child(3), &stray);
}

} // namespace
