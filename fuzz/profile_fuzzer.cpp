// The profile opened from random bytes: whatever profile.db holds, the store
// opens it (and then reads and writes keys), or moves it aside and starts a
// fresh one, or refuses it with a StoreError naming the file; it never crashes.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_folder.h"
#include "platform/log.h"
#include "platform/store/sqlite_preferences.h"

namespace {
std::filesystem::path g_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::setSink([](platform::log::Level, std::string_view) {});
    g_folder = fuzzing::scratchFolder("profile");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::clearFolder(g_folder);
    const std::filesystem::path file = g_folder / platform::kProfileFileName;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        platform::SqlitePreferences store(file);
        for (const auto& [key, value] : store.entries()) {
            store.getInt(key);
            store.getFloat(key);
            store.getString(key);
        }
        store.setInt("coins", 1500);
        store.setFloat("weight", 0.5f);
        store.setString("name", "fuzz");
        store.deleteKey("name");
        // A write that reopening must find.
        platform::SqlitePreferences reopened(file);
        if (reopened.getInt("coins") != 1500) __builtin_trap();
    } catch (const platform::StoreError&) {
        // Refused with a message: an acceptable end.
    }
    return 0;
}
