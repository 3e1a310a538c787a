#pragma once
// A headless engine with a real profile in a temp folder and the 3D contacts
// installed: the ground the level's components stand on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics_3d.h"
#include "game/core/haptics.h"
#include "game/core/preference_store.h"
#include "platform/haptic_service.h"
#include "platform/store/sqlite_preferences.h"
#include "support/test_engine.h"

/// Remembers every haptic feedback played.
class HapticRecorder final : public platform::HapticService {
public:
    void play(const platform::HapticRequest& r) override { played.push_back(r.kind); }
    std::vector<platform::HapticKind> played;
};

class RunTest : public ::testing::Test {
protected:
    RunTest()
        : store(std::make_unique<platform::SqlitePreferences>(std::filesystem::path(folder.path()) /
                                                              platform::kProfileFileName)) {
        PreferenceStore::install(store.get());
        Haptics::setService(&haptics);
        engine::Physics3D::of(t.engine());
    }
    ~RunTest() override {
        Haptics::setService(nullptr);
        PreferenceStore::install(nullptr);
    }

    /// Stores the highest unlocked level, as the level flow does when a level is cleared.
    void setLevel(int level) { store->setInt("Level", level); }

    testing_support::TempDir folder;
    std::unique_ptr<platform::SqlitePreferences> store;
    HapticRecorder haptics;
    testing_support::TestEngine t;
};
