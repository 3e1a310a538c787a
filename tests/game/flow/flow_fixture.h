#pragma once
// A level's interface or the level grid, built by the real scene code in a
// headless engine over a real profile in a temp folder, with the interface's
// pointer handling installed so that tests click what a player would click.
// Haptic feedback is recorded; the other scenes a button may load are empty
// stand-ins, so a test sees which one was asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_manager.h"
#include "game/core/haptics.h"
#include "game/core/profile_fixture.h"
#include "support/test_engine.h"

/// Writes down every feedback the game plays.
class HapticRecorder final : public platform::HapticService {
public:
    void play(const platform::HapticRequest& r) override { kinds.push_back(r.kind); }
    std::vector<platform::HapticKind> kinds;
};

class FlowTest : public ProfileTest {
protected:
    FlowTest() {
        Haptics::setService(&haptics);
        engine::Tweens::of(t.engine());
        engine::UiSystem::of(t.engine());
        for (const char* name : {"Game", "HomeScreen", "LevelSelection"}) {
            t->registerScene(name, [](engine::Engine& e) { e.create("StandIn"); });
        }
    }
    ~FlowTest() override { Haptics::setService(nullptr); }

    /// Builds a scene under its own name, as the game would load it, and runs its first frame.
    void open(const std::string& name, engine::SceneBuilder build) {
        t.load(name, std::move(build));
        t.frames(1);
    }

    engine::GameObject* find(const std::string& name) { return t->findActive(name); }

    /// Presses at the centre of the active object of that name and releases in the next frame.
    void click(const std::string& name) {
        engine::GameObject* o = find(name);
        ASSERT_NE(o, nullptr) << name << " is not active";
        const glm::vec2 at = o->get<engine::RectTransform>()->screenRect().center();
        t->input().setPointer(true, at);
        t.frames(1);
        t->input().setPointer(false, at);
        t.frames(1);
    }

    std::int32_t pref(const char* key, std::int32_t fallback = -999) { return store->getInt(key, fallback); }

    testing_support::TestEngine t;
    HapticRecorder haptics;
};
