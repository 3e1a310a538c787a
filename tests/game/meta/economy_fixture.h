#pragma once
// A menu screen of the economy built by the real scene code over a real
// profile, with the real services (the test-ads service fills every
// placement) and the interface's pointer handling, so tests click what a
// player would click and watch test videos to their end. Haptic feedback is
// recorded; the screens a button may load besides the one under test are
// empty stand-ins.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "game/core/haptics.h"
#include "game/core/player_data.h"
#include "game/core/preference_store.h"
#include "game/flow/flow_fixture.h"
#include "game/services/network_ads.h"
#include "game/services/services_fixture.h"
#include "platform/store/sqlite_preferences.h"

class EconomyTest : public ServicesTest {
protected:
    EconomyTest() : store(std::make_unique<platform::SqlitePreferences>(dataDir() / platform::kProfileFileName)) {
        PreferenceStore::install(store.get());
        Haptics::setService(&haptics);
        engine::Tweens::of(game.engine());
        engine::UiSystem::of(game.engine());
        for (const char* name : {"HomeScreen", "LevelSelection"})
            game->registerScene(name, [](engine::Engine& e) { e.create("StandIn"); });
        loadFirstScene();
        // Every placement is loaded before a screen opens.
        EXPECT_TRUE(runUntil([this] { return ads().isReady() && ads().isReady("rewardedVideo"); }));
    }
    ~EconomyTest() override {
        Haptics::setService(nullptr);
        PreferenceStore::install(nullptr);
        PlayerData::OnCoinsChange.clear();
        PlayerData::OnSpinsChange.clear();
        PlayerData::OnSelectedBallChange.clear();
    }

    /// Loads a screen as the game would and runs its first frames.
    void open(const std::string& name, engine::SceneBuilder build) {
        game->registerScene(name, std::move(build));
        game->loadScene(name);
        game.frames(2);
        ASSERT_EQ(game->activeScene(), name);
    }

    /// The first active object of a name anywhere below `parent`, or null.
    static engine::GameObject* below(engine::GameObject* parent, const std::string& name) {
        engine::GameObject* found = nullptr;
        if (parent) {
            parent->walk([&](engine::GameObject& o) {
                if (!found && &o != parent && o.activeInHierarchy() && o.name() == name) found = &o;
            });
        }
        return found;
    }
    engine::GameObject* find(const std::string& name) { return game->findActive(name); }
    bool shown(const std::string& name) { return find(name) != nullptr; }
    std::string textOf(engine::GameObject* o) {
        return o ? o->get<engine::TextLabel>()->text : "<hidden>";
    }
    std::string textOf(const std::string& name) { return textOf(find(name)); }

    /// Presses at the centre of an active object and releases in the next frame.
    void click(engine::GameObject* o) {
        ASSERT_NE(o, nullptr) << "nothing to click";
        const glm::vec2 at = o->get<engine::RectTransform>()->screenRect().center();
        game->input().setPointer(true, at);
        game.frames(1);
        game->input().setPointer(false, at);
        game.frames(1);
    }
    void click(const std::string& name) {
        SCOPED_TRACE(name);
        click(find(name));
    }

    /// Lets the rewarded video on screen run to its end (its finish report arrives).
    void watchToTheEnd() {
        ASSERT_TRUE(ads().isShowing());
        ASSERT_TRUE(runUntil([this] { return !ads().isShowing(); }, 20));
        game.frames(1);
    }

    std::unique_ptr<platform::SqlitePreferences> store;
    HapticRecorder haptics;
};
