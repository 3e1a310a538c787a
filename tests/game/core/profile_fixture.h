#pragma once
// A real profile database in a fresh temp folder, installed as the process's
// preference store for the length of a test.
#include "game/core/player_data.h"
#include "game/core/preference_store.h"
#include "platform/store/sqlite_preferences.h"

#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

class ProfileTest : public ::testing::Test {
protected:
    ProfileTest() { reopen(); }
    ~ProfileTest() override {
        PreferenceStore::install(nullptr);
        PlayerData::OnCoinsChange.clear();
        PlayerData::OnSpinsChange.clear();
        PlayerData::OnSelectedBallChange.clear();
    }

    /// Closes the profile and opens it again, as a restart of the game would.
    void reopen() {
        PreferenceStore::install(nullptr);
        store.reset();
        store = std::make_unique<platform::SqlitePreferences>(std::filesystem::path(folder.path()) / platform::kProfileFileName);
        PreferenceStore::install(store.get());
    }

    testing_support::TempDir folder;
    std::unique_ptr<platform::SqlitePreferences> store;
};
