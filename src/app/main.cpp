// fortune-stride: plays the game in a window, or headless for tests and scripts.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/deliver_reminders.h"
#include "app/simulate.h"
#include "game/content/content.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
/// Reads the art and layouts the game runs with; a bad asset file stops it here, saying which and why.
bool readAssets(const std::optional<std::string>& given) {
    try {
        content::useAssets(content::findAssets(given));
        return true;
    } catch (const content::AssetError& e) {
        std::fprintf(stderr, "fortune-stride: bad asset file %s\n", e.what());
        return false;
    }
}
} // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // By default every thread that allocates (sound, downloads, the GL driver's) gets a heap arena of its own,
    // which keeps memory it freed to itself; two shared arenas are plenty for threads that allocate this little.
    mallopt(M_ARENA_MAX, 2);
#endif
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The level designer's bench: its own options, no window, no profile of the player's.
    if (!args.empty() && args[0] == "simulate") {
        if (!readAssets(std::nullopt)) return 1;
        return app::sim::simulateMain({args.begin() + 1, args.end()});
    }
    app::ParseResult parsed = app::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "fortune-stride: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("fortune-stride %s\n", FS_VERSION);
        return 0;
    }
    if (parsed.options.deliverReminders) return app::deliverReminders(parsed.options);
    if (!readAssets(parsed.options.assetsDir)) return 1;
    app::App game(std::move(parsed.options));
    return game.run();
}
