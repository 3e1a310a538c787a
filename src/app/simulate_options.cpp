// The command line of `fortune-stride simulate`.
#include <algorithm>
#include <charconv>
#include <limits>

#include "app/simulate.h"

namespace app::sim {

namespace {

/// A whole number of the type, all of text; nothing on any sign, space or overflow.
template <class T> std::optional<T> whole(std::string_view text) {
    T n{};
    if (text.empty() || text.front() == '+') return std::nullopt;
    // Working on a pointer range lets this read a slice such as the 1 of 1-30 without copying it.
    // A minus is read for signed types, so callers with a lower bound check it themselves.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Parsing stops at the first character that is not a digit, so 10x would yield 10; comparing p
    // with the end turns that into nothing. A number too large for T sets ec instead.
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return n;
}

// Matches against policyName, so a policy's spelling lives in one place for both input and output.
// Upper and lower case differ.
std::optional<Policy> policyNamed(std::string_view name) {
    for (Policy p : kAllPolicies) {
        if (name == policyName(p)) return p;
    }
    return std::nullopt;
}

} // namespace

// These spellings are what --policy accepts and what the table, the JSON and the chart print, so
// renaming one changes the command line and the output together. A value outside the cases gives a
// question mark.
const char* policyName(Policy p) {
    switch (p) {
    case Policy::Greedy: return "greedy";
    case Policy::Random: return "random";
    case Policy::Straight: return "straight";
    case Policy::Cautious: return "cautious";
    }
    return "?";
}

// Defaults, limits and policy names are plain text here; a change to them elsewhere has to be
// repeated by hand.
std::string usage() {
    return "Usage: fortune-stride simulate [options]\n"
           "Plays levels headless with bot players and prints, per level and kind of player, how\n"
           "winnable the level is and how the stars spread.\n"
           "\n"
           "Options:\n"
           "  --levels A-B           level numbers as the grid shows them (default 1-10; one level: A)\n"
           "  --runs N               runs per level and player (default 20)\n"
           "  --policy P[,P...]      greedy, cautious, random, straight or all (default all)\n"
           "  --seed S               the same seed gives the same table (default 1)\n"
           "  --format F             text, tsv or json (default text)\n"
           "  --plot FILE.svg        also draw win rate and star shares per level as a chart\n"
           "  --jobs N               worker processes (default: one per core)\n"
           "  --help                 show this help and exit\n";
}

// Reads left to right and stops at the first error, leaving its text in r.error. A repeated option
// replaces its earlier value, except --policy, which adds up. --help does not end the reading, and
// simulateMain looks at the error first, so a bad option after --help is still reported.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    bool policySet = false;
    for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own increment then steps past it. With nothing
        // left it sets r.error and returns nothing, and the caller's break goes straight to the
        // end checks, which keep that error.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--levels") {
            const auto v = value();
            if (!v) break;
            const auto dash = v->find('-');
            const auto from = whole<std::int32_t>(std::string_view(*v).substr(0, dash));
            // A single number stands for both ends: 7 gives 7 to 7. Otherwise the text splits at
            // the first dash, so 3-5-7 leaves 5-7 for the second number and is refused, as is 3-
            // with its empty second half.
            const auto to = dash == std::string::npos ? from : whole<std::int32_t>(std::string_view(*v).substr(dash + 1));
            if (!from || !to || *from < 1) {
                r.error = "--levels needs level numbers from 1 to 2147483647 as A-B, like 1-30, not \"" + *v + "\"";
            } else if (*to < *from) {
                r.error = "--levels " + *v + " is an empty range: the last level comes before the first";
            } else {
                o.firstLevel = *from;
                o.lastLevel = *to;
            }
        } else if (a == "--runs") {
            const auto v = value();
            if (!v) break;
            const auto n = whole<std::int32_t>(*v);
            if (!n || *n < 1) {
                r.error = "--runs needs a whole number of runs from 1 to 2147483647, not \"" + *v + "\"";
            } else {
                o.runs = *n;
            }
        } else if (a == "--policy") {
            const auto v = value();
            if (!v) break;
            // Only the first --policy drops the default list; a later one adds to what was named.
            if (!policySet) o.policies.clear();
            policySet = true;
            std::string_view rest = *v;
            while (r.error.empty()) {
                // An empty name, as in greedy,,random or after a trailing comma, matches no policy
                // and ends in the error below.
                const auto comma = rest.find(',');
                const std::string_view name = rest.substr(0, comma);
                if (name == "all") {
                    o.policies.insert(o.policies.end(), std::begin(kAllPolicies), std::end(kAllPolicies));
                } else if (auto p = policyNamed(name)) {
                    o.policies.push_back(*p);
                } else {
                    r.error = "--policy takes greedy, cautious, random, straight or all, not \"" + std::string(name) + "\"";
                }
                // Has to come before the prefix is removed: npos + 1 wraps to 0, nothing would be
                // cut off, and the same name would be read forever.
                if (comma == std::string_view::npos) break;
                rest.remove_prefix(comma + 1);
            }
            // Each policy once, in the order first named.
            std::vector<Policy> unique;
            // A policy listed twice would play the same seeds again and fill a second, identical
            // set of rows. For random,all this keeps random in front.
            for (Policy p : o.policies) {
                if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(p);
            }
            o.policies = std::move(unique);
        } else if (a == "--seed") {
            const auto v = value();
            if (!v) break;
            if (const auto n = whole<std::uint64_t>(*v)) o.seed = *n;
            else r.error = "--seed needs a whole number, not \"" + *v + "\"";
        } else if (a == "--format") {
            const auto v = value();
            if (!v) break;
            if (*v == "text") o.format = Format::Text;
            else if (*v == "tsv") o.format = Format::Tsv;
            else if (*v == "json") o.format = Format::Json;
            else r.error = "--format takes text, tsv or json, not \"" + *v + "\"";
        } else if (a == "--plot") {
            const auto v = value();
            if (!v) break;
            if (v->empty()) r.error = "--plot needs a file name";
            else o.plot = *v;
        } else if (a == "--jobs") {
            const auto v = value();
            if (!v) break;
            const auto n = whole<int>(*v);
            if (!n || *n < 1 || *n > 1024) r.error = "--jobs needs a number of workers from 1 to 1024, not \"" + *v + "\"";
            else o.jobs = *n;
        } else {
            r.error = "unknown option \"" + a + "\" (see fortune-stride simulate --help)";
        }
    }
    if (r.error.empty() && o.policies.empty()) r.error = "--policy needs at least one policy";
    if (r.error.empty()) {
        // In double: levels x policies x runs can pass even 64 bits.
        const double total = (static_cast<double>(o.lastLevel) - o.firstLevel + 1) *
                             static_cast<double>(o.policies.size()) * o.runs;
        // Run counts up to this limit fit the 32-bit totals used later. One policy on levels
        // 1-1000 may have 2147483 runs each (2147483000 in all), while 2147484 is refused.
        if (total > std::numeric_limits<std::int32_t>::max())
            r.error = "--runs " + std::to_string(o.runs) + " over these levels and policies makes more than 2147483647 runs";
    }
    return r;
}

} // namespace app::sim
