#pragma once
// The spin and daily-reward screens as the game loads them: built by the real
// scene code over a real profile and reminder schedule in a temp folder, with
// the real services (test ads, the review stand-in, local analytics), the
// interface's pointer handling, an adjustable wall clock and recorded haptics.
// The first scene carries the ad and notification objects; "HomeScreen" is a
// stand-in, so a test sees when a screen goes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "game/core/custom_time.h"
#include "game/core/game_manager.h"
#include "game/core/haptics.h"
#include "game/core/player_data.h"
#include "game/core/preference_store.h"
#include "game/scenes/scenes.h"
#include "game/services/notifications_system.h"
#include "game/services/services_fixture.h"
#include "platform/notify/local_notifications.h"
#include "platform/store/sqlite_preferences.h"

class TimedRewardsTest : public ServicesTest {
  protected:
    /// Writes down every feedback the game plays.
    struct HapticRecorder final : platform::HapticService {
        void play(const platform::HapticRequest& r) override { kinds.push_back(r.kind); }
        std::vector<platform::HapticKind> kinds;
    };

    TimedRewardsTest()
        : store(std::make_unique<platform::SqlitePreferences>(dataDir() / platform::kProfileFileName)) {
        PreferenceStore::install(store.get());
        Haptics::setService(&haptics);
        GameManager::resetForTests();
        setClock({2027, 3, 7, 10, 0, 0});
        engine::Tweens::of(game.engine());
        engine::UiSystem::of(game.engine());
        installServices();
        const std::shared_ptr<const platform::WallClock> clock(std::shared_ptr<void>(), &game.clock());
        reminders = std::make_shared<platform::notify::LocalNotifications>(
            dataDir() / platform::notify::kScheduleFileName, clock);
        game->addSystem<NotificationsSystem>(game.engine(), reminders);
        game->registerScene("Spin", scenes::buildSpin);
        game->registerScene("DailyReward", scenes::buildDailyReward);
        game->registerScene("HomeScreen", [](engine::Engine& e) { e.create("StandIn"); });
        game.load("First", [](engine::Engine& e) {
            scenes::buildAdObject(e);
            scenes::buildNotificationObject(e);
        });
        game.frames(1);
    }
    ~TimedRewardsTest() override {
        Haptics::setService(nullptr);
        PreferenceStore::install(nullptr);
        PlayerData::OnCoinsChange.clear();
        PlayerData::OnSpinsChange.clear();
        GameManager::resetForTests();
    }

    void setClock(const platform::LocalDateTime& t) { game.clock().set(platform::fromLocal(t)); }
    void shiftClock(int seconds) { game.clock().shift(std::chrono::seconds(seconds)); }

    /// Loads a screen as the game does and lets its once-a-second check run.
    void open(const std::string& scene) {
        game->loadScene(scene);
        game.frames(3);
        ASSERT_EQ(game->activeScene(), scene);
    }

    engine::GameObject* find(const std::string& name) { return game->findActive(name); }
    bool shown(const std::string& name) { return find(name) != nullptr; }
    std::string label(const std::string& name) {
        engine::GameObject* o = find(name);
        return o && o->get<engine::TextLabel>() ? o->get<engine::TextLabel>()->text : "<hidden>";
    }

    /// Presses at the centre of the active object of that name and releases in the next frame.
    void click(const std::string& name) {
        engine::GameObject* o = find(name);
        ASSERT_NE(o, nullptr) << name << " is not active";
        const glm::vec2 at = o->get<engine::RectTransform>()->screenRect().center();
        game->input().setPointer(true, at);
        game.frames(1);
        game->input().setPointer(false, at);
        game.frames(1);
    }

    std::int32_t pref(const char* key, std::int32_t fallback = -999) { return store->getInt(key, fallback); }

    /// The scheduled reminders as (id, local fire time, badge, data).
    struct Scheduled {
        int id;
        std::string fire;
        int badge;
        std::string data;
        bool operator==(const Scheduled&) const = default;
    };
    std::vector<Scheduled> scheduled() const {
        std::vector<Scheduled> out;
        for (const auto& r : reminders->reminders()) {
            if (r.state == platform::notify::ReminderState::Scheduled)
                out.push_back({r.id, platform::notify::toIso(r.fire), r.badge, r.data});
        }
        return out;
    }
    int reviews() const { return review().requests(); }

    std::unique_ptr<platform::SqlitePreferences> store;
    std::shared_ptr<platform::notify::LocalNotifications> reminders;
    HapticRecorder haptics;
};

inline void PrintTo(const CustomTime& t, std::ostream* os) {
    *os << t.year << "-" << t.month << "-" << t.date << " " << t.hour << ":" << t.min << ":" << t.seconds;
}
