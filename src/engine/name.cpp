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
} // namespace

Name::Name(std::string_view text) {
    Table& t = table();
    if (auto it = t.find(text); it != t.end()) {
        entry_ = static_cast<Entry*>(it->second);
        ++entry_->uses;
        return;
    }
    entry_ = new Entry{std::string(text)};
    t.emplace(std::string_view(entry_->text), entry_);
}

Name Name::existing(std::string_view text) {
    Name n;
    Table& t = table();
    if (auto it = t.find(text); it != t.end()) {
        n.entry_ = static_cast<Entry*>(it->second);
        ++n.entry_->uses;
    }
    return n;
}

void Name::drop(Entry* e) {
    table().erase(std::string_view(e->text));
    delete e;
}

} // namespace engine
