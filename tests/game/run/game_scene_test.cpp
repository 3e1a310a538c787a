// Scripted levels of the "Game" scene, played headless with a held pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/mesh_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/image.h"
#include "game/flow/track_progress.h"
#include "game/core/game_manager.h"
#include "game/run/collectable_item.h"
#include "game/run/mover_item.h"
#include "game/run/player_behavior_controller.h"
#include "game/scenes/scenes.h"
#include "run_fixture.h"

namespace {

using engine::GameObject;

int g_wins = 0, g_losses = 0;
void countWin() { ++g_wins; }
void countLoss() { ++g_losses; }

class GameSceneTest : public RunTest {
protected:
    GameSceneTest() {
        g_wins = g_losses = 0;
        GameManager::RegisterOnGameWin(GameManager::Handler::of(&countWin));
        GameManager::RegisterOnGameOver(GameManager::Handler::of(&countLoss));
    }

    void play(int level) {
        setLevel(level);
        t.load("Game", scenes::buildGame);
        player = t->findActive("playerParent");
        ASSERT_NE(player, nullptr);
        track = t->findActive("Track");
        ASSERT_NE(track, nullptr);
    }

    /// Holds the pointer where it puts the character at x (the finger's place maps to 7 x its offset from the middle).
    void steerTo(float x) { t.hold(true, std::clamp(0.5f + x / 7.0f, 0.0f, 1.0f)); }

    /// The touchable things still on the track with the tag: item variants and pickpockets.
    std::vector<GameObject*> touchables(const char* tag) const {
        std::vector<GameObject*> out;
        track->walk([&](GameObject& o) {
            if (o.activeInHierarchy() && o.compareTag(tag)) out.push_back(&o);
        });
        return out;
    }

    /// Plays until the run has ended and its event was raised (or time is up),
    /// as a player who wants the things tagged `seek` and dodges the others:
    /// each frame it weighs what is coming in its lane and the lanes beside it
    /// (nearer things count more; a glider counts where it will be when the
    /// character gets there) and moves one lane at a time toward the best.
    void playSteeringFor(const char* seek, double limit = 150.0) {
        const char* avoid = std::string(seek) == "MakeRich" ? "MakePoor" : "MakeRich";
        struct Thing {
            GameObject* object;
            MoverItem* mover; // a glider, or null for something that stays put
            glm::vec3 at;     // where it stays put, or where its glider's parent is
            float weight;
        };
        std::vector<Thing> things;
        auto add = [&](const char* tag, float weight) {
            for (GameObject* o : touchables(tag)) {
                MoverItem* m = o->getInParent<MoverItem>();
                const GameObject* base = m ? m->gameObject().parent() : o;
                things.push_back({o, m, base->transform().position(), weight});
            }
        };
        add(seek, 1.0f);
        add(avoid, -1.5f);
        // The places a player steers between: the two sides of the track's slaloms and the centre line.
        const float lanes[3] = {-0.75f, 0.0f, 0.75f};
        const double end = t->time().time + limit;
        int lane = 1;
        while (g_wins + g_losses == 0 && t->time().time < end) {
            const float z = player->transform().position().z;
            float score[3] = {0, 0, 0};
            for (const Thing& th : things) {
                if (!th.object->activeInHierarchy()) continue;
                glm::vec3 p = th.at;
                if (th.mover) {
                    const MoverItem& m = *th.mover;
                    const float ahead = p.z + m.Pos1.z - z;
                    const double arrival = t->time().time + std::max(ahead, 0.0f) / 2.2f;
                    const float k = (std::sin(static_cast<float>(arrival) * m.speed) + 1.0f) * 0.5f;
                    p += m.Pos1 + (m.Pos2 - m.Pos1) * k;
                }
                const float dz = p.z - z;
                if (dz < -0.7f || dz > 6.0f) continue; // alongside still touches
                for (int i = 0; i < 3; ++i) {
                    if (std::abs(p.x - lanes[i]) <= 0.4f) score[i] += th.weight / (std::max(dz, 0.0f) + 0.5f);
                }
            }
            int next = lane;
            for (int i = std::max(lane - 1, 0); i <= std::min(lane + 1, 2); ++i) {
                if (score[i] > score[next] + 0.05f) next = i;
            }
            lane = next;
            steerTo(lanes[lane]);
            t.frames(1);
        }
    }

    GameObject* player = nullptr;
    GameObject* track = nullptr;
};

TEST_F(GameSceneTest, OnAFreshProfileHoldingOnALineOfRichItemsReachesTheFinishAndWins) {
    play(0);
    ASSERT_EQ(track->childCount(), 2u);
    const float finishZ = t->findActive("FinishGate")->transform().position().z;
    steerTo(0.0f); // the middle lane
    t.run(40);
    EXPECT_EQ(g_wins, 1);
    EXPECT_EQ(g_losses, 0);
    EXPECT_TRUE(GameManager::isGameOver);
    EXPECT_FALSE(GameManager::isControllerOn);
    EXPECT_GT(GameManager::CurrentMoney, 130) << "the middle lane holds riches";
    const float z = player->transform().position().z;
    EXPECT_GT(z, finishZ);
    EXPECT_LT(z, finishZ + 5.0f) << "the character stops at the finish";
    // The finish celebrates.
    int playing = 0;
    for (auto* fx : t->findActive("endPatch")->getAllInChildren<engine::ParticleEffect>()) playing += fx->isPlaying();
    EXPECT_GE(playing, 2);
}

TEST_F(GameSceneTest, AProfileAtLevelFourLaysSixPatchesAndTheEndAtNinety) {
    play(4);
    store->setInt("SelectedLevel", 0); // what was chosen in the grid does not matter
    ASSERT_EQ(track->childCount(), 7u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(track->child(i)->name(), "Patches");
        EXPECT_FLOAT_EQ(track->child(i)->transform().position().z, 15.0f * static_cast<float>(i));
    }
    EXPECT_EQ(track->child(6)->name(), "endPatch");
    EXPECT_FLOAT_EQ(track->child(6)->transform().position().z, 90.0f);
    EXPECT_EQ(GameManager::WinningThreshHold, 2000);
    t.frames(1);
    EXPECT_EQ(t->findActive("statusTxt")->get<engine::TextLabel>()->text, "520");
}

TEST_F(GameSceneTest, TheProgressBarFillsWithTheWalkToTheFinishGate) {
    play(4);
    const float startZ = player->transform().position().z;
    const float gateZ = t->findActive("FinishGate")->transform().position().z;
    ASSERT_GT(gateZ, 90.0f) << "the gate stands in the end patch";
    const auto* progress = t->findActive("TrackProgress")->get<TrackProgress>();
    ASSERT_NE(progress, nullptr);
    const engine::Image& fill = *progress->fill;
    steerTo(0.0f);
    t.frames(1);
    EXPECT_NEAR(fill.fillAmount, 0.0f, 0.01f);
    while (player->transform().position().z < 0.5f * (startZ + gateZ) && t->time().time < 120.0) t.frames(1);
    const float z = player->transform().position().z;
    t.frames(1); // the bar follows the frame's walk
    EXPECT_NEAR(fill.fillAmount, (player->transform().position().z - startZ) / (gateZ - startZ), 0.02f);
    EXPECT_GT(fill.fillAmount, 0.4f) << "halfway, at z " << z;
    while (g_wins + g_losses == 0 && t->time().time < 200.0) t.frames(1);
    t.frames(1);
    EXPECT_FLOAT_EQ(fill.fillAmount, 1.0f) << "full at the finish";
}

TEST_F(GameSceneTest, ARichPileIsTakenOnePickupATouchAndEachHidesOnlyItself) {
    play(0);
    t.frames(1); // the items draw
    // The first pile along the track that came out rich.
    GameObject* rich = nullptr;
    track->walk([&](GameObject& o) {
        if (!rich && o.name() == "Rich" && o.activeInHierarchy() && o.find("Pickup")) rich = &o;
    });
    ASSERT_NE(rich, nullptr);
    ASSERT_EQ(rich->childCount(), 4u);
    for (std::size_t i = 0; i < rich->childCount(); ++i) {
        GameObject& pickup = *rich->child(i);
        EXPECT_TRUE(pickup.compareTag("MakeRich"));
        ASSERT_NE(pickup.get<CollectableItem>(), nullptr);
        EXPECT_EQ(pickup.get<CollectableItem>()->parent.get(), &pickup);
    }
    // Walk through it along its line.
    const glm::vec3 at = rich->transform().position();
    const std::int32_t before = GameManager::CurrentMoney;
    steerTo(at.x);
    t.frames(20); // the character settles on the line before it gets there
    while (player->transform().position().z < at.z + 1.0f && g_wins + g_losses == 0) t.frames(1);
    for (std::size_t i = 0; i < rich->childCount(); ++i) EXPECT_FALSE(rich->child(i)->activeSelf()) << "pickup " << i;
    EXPECT_TRUE(rich->activeInHierarchy()) << "the pile stays; only its pickups go";
    EXPECT_GE(GameManager::CurrentMoney - before, 4 * 50);
    t.hold(false);
}

TEST_F(GameSceneTest, SteeringForRichesWinsAndCollectingJunkLoses) {
    struct Case {
        int level;
        const char* seek;
        bool wins;
    };
    // On a fresh profile nine items in ten are rich and their piles crowd the track, so even a
    // player after junk ends with more riches than junk there; once half the draws are junk,
    // seeking it loses.
    const Case cases[] = {{0, "MakeRich", true}, {4, "MakeRich", true}, {7, "MakePoor", false},
                          {9, "MakeRich", true}, {9, "MakePoor", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + ", steering for " + c.seek);
        g_wins = g_losses = 0;
        play(c.level);
        t.frames(1);
        playSteeringFor(c.seek);
        EXPECT_EQ(g_wins, c.wins ? 1 : 0);
        EXPECT_EQ(g_losses, c.wins ? 0 : 1);
        if (c.wins && c.level == 0) {
            EXPECT_GE(GameManager::welthStatus, welthStatus::Rich) << "a first level steered well ends well dressed";
        } else if (!c.wins) {
            EXPECT_LT(GameManager::CurrentMoney, 0);
        }
        t.hold(false);
    }
}

TEST_F(GameSceneTest, TheOutfitAndTheStrideGrowWithTheMeter) {
    play(0);
    auto* meter = player->get<PlayerBehaviorController>();
    t.frames(1);
    EXPECT_TRUE(t->findActive("Hoodie"));
    EXPECT_FALSE(t->findActive("Bling"));
    // Measured over the same stretch of steps, a Bling character covers more ground.
    auto distanceIn = [&](int points) {
        meter->currentPoint = points;
        meter->ChangeStatus();
        steerTo(0);
        const float from = player->transform().position().z;
        t.run(2.0);
        return player->transform().position().z - from;
    };
    GameManager::isGameOver = false;
    const float plain = distanceIn(150);
    const float bling = distanceIn(1200);
    EXPECT_TRUE(t->findActive("Bling"));
    EXPECT_FALSE(t->findActive("Hoodie"));
    EXPECT_GT(bling, plain * 1.4f);
}

TEST_F(GameSceneTest, ALevelPlayedTwiceWithTheSameSeedEndsTheSame) {
    // Each play is a fresh game (its own engine, so the movers' clock starts at 0 too).
    setLevel(5);
    auto playOnce = [] {
        testing_support::TestEngine game;
        engine::Physics3D::of(game.engine());
        game->random().seed(99);
        game.load("Game", scenes::buildGame);
        GameObject* player = game->findActive("playerParent");
        GameObject* track = game->findActive("Track");
        game.hold(true, 0.6f);
        game.run(12);
        game.hold(true, 0.3f);
        game.run(12);
        int left = 0;
        track->walk([&](GameObject& o) { left += o.activeInHierarchy() && o.get<engine::BoxCollider>() ? 1 : 0; });
        return std::vector<double>{player->transform().position().x, player->transform().position().z,
                                   static_cast<double>(GameManager::CurrentMoney), static_cast<double>(left),
                                   static_cast<double>(GameManager::welthStatus)};
    };
    const auto first = playOnce();
    EXPECT_GT(first[1], 30.0) << "the character got well into the level";
    EXPECT_EQ(playOnce(), first);
}

TEST_F(GameSceneTest, ALevelBuiltWhereNothingDrawsHasNoMeshesAndPlaysTheSame) {
    // The simulator's engines draw nothing and leave the looks' meshes out: what is played must not change.
    setLevel(12); // pickpockets and gliding items among the patches
    struct Played {
        std::vector<std::string> named; // every named active object with its place, in hierarchy order
        double money = 0, tier = 0;
        int meshes = 0;
    };
    auto playOnce = [](bool drawsNothing) {
        testing_support::TestEngine game;
        engine::Physics3D::of(game.engine());
        game->setDrawsNothing(drawsNothing);
        game->random().seed(7);
        game.load("Game", scenes::buildGame);
        Played p;
        auto look = [&] {
            game->visitActive([&](GameObject& o) {
                if (o.name().empty()) return;
                const glm::vec3 at = o.transform().position();
                p.named.push_back(o.name() + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                                  std::to_string(at.z));
            });
        };
        game.hold(true, 0.65f);
        game.run(6);
        look();
        game.hold(true, 0.35f);
        game.run(14);
        look();
        game->forEachActive([&](GameObject& o) {
            p.meshes += (o.get<engine::MeshGroup>() ? 1 : 0) + (o.get<engine::MeshRenderer>() ? 1 : 0);
        });
        p.money = GameManager::CurrentMoney;
        p.tier = static_cast<double>(GameManager::welthStatus);
        return p;
    };
    const Played drawn = playOnce(false);
    const Played undrawn = playOnce(true);
    EXPECT_GT(drawn.meshes, 100);
    EXPECT_EQ(undrawn.meshes, 0);
    EXPECT_EQ(undrawn.named, drawn.named);
    EXPECT_EQ(undrawn.money, drawn.money);
    EXPECT_EQ(undrawn.tier, drawn.tier);
    EXPECT_NE(drawn.money, 0.0) << "the run met something";
}

} // namespace
