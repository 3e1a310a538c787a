#pragma once
// The player's preference store, one per process. The app installs it at
// start-up, before any scene runs; tests install their own. Profile values go
// through PlayerData; the level flow reads and writes its level keys here.
#include "platform/preferences.h"

class PreferenceStore {
public:
    PreferenceStore() = delete;

    /// Makes store the process's store (nullptr takes it away); the caller keeps it alive.
    static void install(platform::Preferences* store);
    /// The installed store; throws std::logic_error when none is installed.
    static platform::Preferences& get();
    static bool installed();
};
