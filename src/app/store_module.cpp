/*
 * Opens the player's profile database at start-up and connects it to the rest of the program. The
 * data folder is resolved and prepared first, then the SQLite store is opened in it and installed
 * as the global preference store. A dump section reads its entries back as JSON, and a script step
 * writes entries into it after a separate check. Both hold shared ownership of the store, so it
 * closes when the last of them goes.
 */
#include "app/store_module.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "app/app.h"
#include "game/core/preference_store.h"
#include "platform/log.h"
#include "platform/store/data_folder.h"
#include "platform/store/sqlite_preferences.h"

namespace app {

using nlohmann::json;

namespace {

// A float as the short decimal it was written as (0.1, not 0.10000000149011612).
json floatJson(float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    // Widening the float straight to double would bring its rounding error into the dump; reading
    // back its shortest text does not.
    return json(std::stod(std::string(text, end)));
}

json prefsJson(const platform::Preferences& store) {
    json out = json::object();
    for (const auto& [key, value] : store.entries()) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) out[key] = *i;
        else if (const auto* f = std::get_if<float>(&value)) out[key] = floatJson(*f);
        else out[key] = std::get<std::string>(value);
    }
    return out;
}

// Returns the first problem found, or an empty string when every value can be stored. Booleans,
// nulls, arrays and nested objects are refused.
std::string checkPrefsStep(const json& step) {
    const json& values = step["prefs"];
    if (!values.is_object()) return "\"prefs\" takes an object of keys and values, like {\"coins\": 1500}";
    for (auto it = values.begin(); it != values.end(); ++it) {
        const json& v = it.value();
        // The JSON library keeps large positive integers as unsigned, so they are compared
        // unsigned: 3000000000 is above 2147483647 and is refused.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max())
            return "\"prefs\": \"" + it.key() + "\" does not fit a 32-bit integer";
        if (v.is_number_integer() && !v.is_number_unsigned() &&
            (v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
             v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()))
            return "\"prefs\": \"" + it.key() + "\" does not fit a 32-bit integer";
        // The negated comparison also refuses NaN, which compares false with everything.
        if (v.is_number_float() && !(std::fabs(v.get<double>()) <= std::numeric_limits<float>::max()))
            return "\"prefs\": \"" + it.key() + "\" is beyond the range of a float";
        if (!v.is_number() && !v.is_string())
            return "\"prefs\": \"" + it.key() + "\" must be a number or a string";
    }
    return "";
}

void runPrefsStep(platform::Preferences& store, const json& step) {
    for (auto it = step["prefs"].begin(); it != step["prefs"].end(); ++it) {
        const json& v = it.value();
        // True for signed and unsigned integers alike, so it must come before the wider number
        // test: 1500 is stored as an int, 1500.0 as a float. The cast relies on the range test in
        // checkPrefsStep.
        if (v.is_number_integer()) store.setInt(it.key(), static_cast<std::int32_t>(v.get<std::int64_t>()));
        else if (v.is_number()) store.setFloat(it.key(), v.get<float>());
        else store.setString(it.key(), v.get<std::string>());
    }
}

} // namespace

void installStore(App& app) {
    std::optional<std::filesystem::path> chosen;
    if (app.options().dataDir) chosen = *app.options().dataDir;
    const std::filesystem::path folder = platform::resolveDataFolder(chosen);
    app.setDataDir(folder.string());
    if (auto problem = platform::prepareDataFolder(folder)) {
        app.fail(1, *problem);
        return;
    }

    // The store lives as long as the app's steps and sections that hold it,
    // which outlast the engine, so a component never writes to a closed profile.
    std::shared_ptr<platform::SqlitePreferences> store;
    try {
        store.reset(new platform::SqlitePreferences(folder / platform::kProfileFileName),
                    [](platform::SqlitePreferences* s) {
                        // Uninstalls the store before freeing it, but only if it is still the
                        // installed one, so a store installed later stays in place.
                        if (PreferenceStore::installed() && &PreferenceStore::get() == s) PreferenceStore::install(nullptr);
                        delete s;
                    });
    } catch (const platform::StoreError& e) {
        app.fail(1, std::string(e.what()) + ". Make it writable or choose another folder with --data-dir DIR.");
        return;
    }
    // Only a raw pointer is handed over here; the lambdas below keep the store alive by capturing
    // the shared pointer by value.
    PreferenceStore::install(store.get());
    platform::log::debug("Profile: ", store->path().string());

    app.addDumpSection("prefs", [store] { return prefsJson(*store); });
    app.scriptSteps().add("prefs", {checkPrefsStep, [store](const json& st, ScriptContext&) { runPrefsStep(*store, st); }});
}

} // namespace app
