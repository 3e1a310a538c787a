#include "engine/name.h"

#include <unordered_map>

namespace engine {

namespace {
// Keyed by a view of the entry's own text: an entry never moves, so the view stays valid.
using Table = std::unordered_map<std::string_view, void*>;
Table& table() {
    static Table* t = new Table; // never destroyed: names may outlive static destruction order
    return *t;
}

// A text no name uses any more stays in the table, unused, so that the next scene using it (every scene
// load makes the same few hundred names again) finds it instead of making it again. Past this many unused
// ones, all of them go at once: the table holds the names in use and at most this many more.
constexpr std::size_t kUnusedKept = 4096;
std::size_t g_unused = 0;
} // namespace

Name::Name(std::string_view text) {
    Table& t = table();
    if (auto it = t.find(text); it != t.end()) {
        entry_ = static_cast<Entry*>(it->second);
        if (entry_->uses++ == 0) --g_unused;
        return;
    }
    entry_ = new Entry{std::string(text)};
    t.emplace(std::string_view(entry_->text), entry_);
}

Name Name::existing(std::string_view text) {
    Name n;
    Table& t = table();
    if (auto it = t.find(text); it != t.end()) {
        auto* e = static_cast<Entry*>(it->second);
        if (e->uses == 0) return n; // kept, but no object has it
        n.entry_ = e;
        ++e->uses;
    }
    return n;
}

void Name::drop(Entry*) {
    if (++g_unused <= kUnusedKept) return;
    Table& t = table();
    for (auto it = t.begin(); it != t.end();) {
        auto* e = static_cast<Entry*>(it->second);
        if (e->uses != 0) {
            ++it;
            continue;
        }
        it = t.erase(it);
        delete e;
    }
    g_unused = 0;
}

} // namespace engine
