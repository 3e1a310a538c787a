#include "game/core/preference_store.h"

#include <stdexcept>

namespace {
platform::Preferences* current = nullptr;
}

void PreferenceStore::install(platform::Preferences* store) { current = store; }

platform::Preferences& PreferenceStore::get() {
    // Reading defaults from nowhere would silently lose the player's progress.
    if (!current) throw std::logic_error("no preference store is installed (the app opens it at start-up)");
    return *current;
}

bool PreferenceStore::installed() { return current != nullptr; }
