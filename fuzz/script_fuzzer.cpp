// Scripted play from random text: the program loads the script (every step is
// checked first) and, when it is well formed, plays it headless on a fresh
// profile. Each step gets a small frame budget so that long waits end early;
// any exit code is fine, a crash or a sanitizer report is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app.h"
#include "fuzz_folder.h"
#include "platform/log.h"

namespace {
std::filesystem::path g_folder;
std::ostringstream g_discard;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::log::setSink([](platform::log::Level, std::string_view) {});
    // Never reach past this machine: the remote addresses point at a closed local port.
    setenv("FS_AD_SETTINGS_URL", "http://127.0.0.1:9/settings.json", 1);
    setenv("FS_HOUSE_ADS_URL", "http://127.0.0.1:9/house-ads.json", 1);
    setenv("FS_CONNECTIVITY_URL", "http://127.0.0.1:9/", 1);
    std::cout.rdbuf(g_discard.rdbuf());
    g_folder = fuzzing::scratchFolder("script");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::clearFolder(g_folder);
    const std::string script = (g_folder / "script.json").string();
    std::ofstream(script, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::vector<std::string> args{"--headless", "--seed", "1", "--data-dir", (g_folder / "data").string(), "--script", script};
    app::ParseResult parsed = app::parseOptions(args);
    {
        app::App game(parsed.options);
        game.scriptSteps().setStepBudget(30);
        game.run();
    }
    g_discard.str({});
    return 0;
}
