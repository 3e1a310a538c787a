/*
 * Turns the command line into an Options value, or into one error message for the first argument
 * that cannot be used. parseOptions walks the arguments once from left to right, and options that
 * take a value consume the following argument through a small local helper. Numbers must fill
 * their whole argument, so trailing characters are refused. usage holds the matching help text,
 * written by hand.
 */
#include "app/options.h"

#include <charconv>

namespace app {

// The text is not generated from the parser: a new option needs a branch in parseOptions and a
// line here, and the 540x960 default has to match the one in Options.
std::string usage() {
    return "Usage: fortune-stride [options]\n"
           "       fortune-stride simulate [options]   (bots play the levels; see simulate --help)\n"
           "Plays Fortune Stride in a window.\n"
           "\n"
           "Options:\n"
           "  --help                 show this help and exit\n"
           "  --version              show the version and exit\n"
           "  --headless             run without a window or audio (fixed 1/60 s frames, as fast as possible)\n"
           "  --script FILE          play a JSON script of steps (see README), then exit\n"
           "  --data-dir DIR         keep the profile and downloads in DIR\n"
           "                         (default $XDG_DATA_HOME/fortune-stride or ~/.local/share/fortune-stride)\n"
           "  --assets DIR           read the art and layouts from DIR (default: see README, \"Assets\")\n"
           "  --window WxH           window size in pixels (default 540x960)\n"
           "  --seed N               seed the game's random numbers\n"
           "  --verbose              also print debug lines\n"
           "  --opened-from-notification ID\n"
           "                         start as opened from the shown reminder ID (a click on it does this)\n"
           "  --deliver-reminders    show the reminders that are due on the desktop, no window or audio;\n"
           "                         exits once they are clicked, closed or expired\n";
}

// Expects the arguments without the program name. A repeated option keeps its last value. --help
// and --version only set a flag, so a bad argument after them still gives an error.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop index past the value, so the value is not read again as an option.
        // With no argument left it sets the error and returns nothing; the branch then does
        // nothing and the check at the end of the pass returns.
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                r.error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken as it stands, even when it begins with dashes.
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--data-dir") {
            if (auto v = value("--data-dir")) o.dataDir = *v;
        } else if (a == "--assets") {
            if (auto v = value("--assets")) o.assetsDir = *v;
        } else if (a == "--script") {
            if (auto v = value("--script")) o.script = *v;
        } else if (a == "--seed") {
            if (auto v = value("--seed")) {
                std::uint64_t n = 0;
                auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
                // Both tests are needed: ec catches text without leading digits and numbers too
                // large for 64 bits, while p catches leftovers, as in 12abc, where parsing stops
                // at the a. A minus sign is refused because n is unsigned.
                if (ec != std::errc() || p != v->data() + v->size()) {
                    r.error = "--seed needs a whole number, not \"" + *v + "\"";
                } else {
                    o.seed = n;
                }
            }
        } else if (a == "--opened-from-notification") {
            if (auto v = value("--opened-from-notification")) {
                int id = 0;
                auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), id);
                if (ec != std::errc() || p != v->data() + v->size() || v->empty()) {
                    r.error = "--opened-from-notification needs a reminder id (a whole number), not \"" + *v + "\"";
                } else {
                    o.openedFromNotification = id;
                }
            }
        } else if (a == "--deliver-reminders") {
            o.deliverReminders = true;
        } else if (a == "--window") {
            if (auto v = value("--window")) {
                int w = 0, h = 0;
                const auto x = v->find('x');
                // Checked before parsing, because without an x there is no position to split at.
                bool ok = x != std::string::npos;
                if (ok) {
                    auto [p1, e1] = std::from_chars(v->data(), v->data() + x, w);
                    auto [p2, e2] = std::from_chars(v->data() + x + 1, v->data() + v->size(), h);
                    // Each side must be used up completely and lie within 64 to 16384. 540x960
                    // splits at index 3 into 540 and 960; 540x fails on its empty height, and
                    // 540x960x2 fails because the second number stops before the end.
                    ok = e1 == std::errc() && e2 == std::errc() && p1 == v->data() + x &&
                         p2 == v->data() + v->size() && w >= 64 && h >= 64 && w <= 16384 && h <= 16384;
                }
                if (!ok) {
                    r.error = "--window needs WIDTHxHEIGHT, like 540x960, not \"" + *v + "\"";
                } else {
                    // Width and height are stored together only once both have passed, so a
                    // refused size leaves the defaults in place.
                    o.windowWidth = w;
                    o.windowHeight = h;
                    o.windowSizeGiven = true;
                }
            }
        } else {
            r.error = "unknown option \"" + a + "\" (see --help)";
        }
        // Stops at the first error, so a later argument cannot overwrite the message. The options
        // read before it stay in the result, so callers must look at error first.
        if (!r.error.empty()) return r;
    }
    return r;
}

} // namespace app
