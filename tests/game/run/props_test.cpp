#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_system.h"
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

// Far down the track a mover sleeps; whenever the view comes near, or the scene is read from outside, it stands
// where the clock says, as if it had moved all along.
TEST_F(PropsTest, MoversFarFromTheViewStandWhereTheClockSaysWhenTheViewComesNearOrTheSceneIsSettled) {
    engine::RenderSystem::of(t.engine());
    GameObject* camera = nullptr;
    MoverItem *near = nullptr, *far = nullptr;
    t.load("track", [&](engine::Engine& e) {
        camera = &e.create("camera");
        camera->setTag("MainCamera");
        camera->add<engine::Camera>().farClipPlane = 100.0f;
        for (float z : {20.0f, 3000.0f}) {
            GameObject& patch = e.create("patch");
            patch.transform().setLocalPosition({0, 0, z});
            MoverItem& m = e.create("mover", &patch).add<MoverItem>();
            m.Pos1 = {-1, 0, 0};
            m.Pos2 = {1, 0, 2};
            m.speed = 1.3f;
            (z < 100.0f ? near : far) = &m;
        }
    });
    const auto expected = [&](const MoverItem& m) {
        const float k = (std::sin(static_cast<float>(t->time().time) * m.speed) + 1.0f) * 0.5f;
        return m.Pos1 + (m.Pos2 - m.Pos1) * k;
    };
    const auto placed = [&](const MoverItem& m) {
        const glm::vec3 d = m.transform().localPosition() - expected(m);
        return std::abs(d.x) + std::abs(d.y) + std::abs(d.z) < 1e-5f;
    };
    for (int f = 0; f < 30; ++f) {
        t.frames(1);
        ASSERT_TRUE(placed(*near)) << "frame " << f;
    }
    for (const auto& s : t->systems()) s->settle();
    EXPECT_TRUE(placed(*far));
    t.frames(20);
    camera->transform().setPosition({0, 0, 2950});
    t.frames(1);
    EXPECT_TRUE(placed(*far));
    // Disabled and enabled again, a mover is filed afresh and goes on moving.
    far->setEnabled(false);
    far->setEnabled(true);
    t.frames(3);
    EXPECT_TRUE(placed(*far));
}

// A mover is placed whenever any part of its glide comes near the view, even one filed in a stretch past it (a
// long glide along z, its far end out of sight), and wherever it stands along the track, below z = 0 too: there
// too it can be switched off and on and goes on moving.
TEST_F(PropsTest, MoversWhoseGlideComesNearTheViewArePlacedEveryFrameAnywhereAlongTheTrack) {
    engine::RenderSystem::of(t.engine());
    GameObject* camera = nullptr;
    std::vector<MoverItem*> movers;
    t.load("track", [&](engine::Engine& e) {
        camera = &e.create("camera");
        camera->setTag("MainCamera");
        camera->add<engine::Camera>().farClipPlane = 100.0f;
        camera->transform().setPosition({0, 0, -45});
        const struct {
            float patch;
            glm::vec3 from, to;
        } layout[] = {
            {0.0f, {0, 0, 60}, {0, 0, 75}}, // its near end just past the view, its middle a stretch beyond
            {-8.0f, {-1, 0, 0}, {1, 0, 1}}, // in the stretch just below z = 0
            {-40.0f, {1, 0, 0}, {-1, 0, 0}},
        };
        for (const auto& l : layout) {
            GameObject& patch = e.create("patch");
            patch.transform().setLocalPosition({0, 0, l.patch});
            MoverItem& m = e.create("mover", &patch).add<MoverItem>();
            m.Pos1 = l.from;
            m.Pos2 = l.to;
            m.speed = 1.7f;
            movers.push_back(&m);
        }
    });
    const auto placed = [&](const MoverItem& m) {
        const float k = (std::sin(static_cast<float>(t->time().time) * m.speed) + 1.0f) * 0.5f;
        const glm::vec3 d = m.transform().localPosition() - (m.Pos1 + (m.Pos2 - m.Pos1) * k);
        return std::abs(d.x) + std::abs(d.y) + std::abs(d.z) < 1e-5f;
    };
    for (int f = 0; f < 40; ++f) {
        if (f == 20) {
            for (MoverItem* m : movers) m->setEnabled(false);
            for (MoverItem* m : movers) m->setEnabled(true);
        }
        t.frames(1);
        for (std::size_t i = 0; i < movers.size(); ++i) ASSERT_TRUE(placed(*movers[i])) << "mover " << i << ", frame " << f;
    }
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
