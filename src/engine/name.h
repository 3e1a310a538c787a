#pragma once
// Name: an object's name or tag, shared between every object that has the same
// text. A scene holds thousands of copies of a few dozen names ("Pickup", the
// tags, the unnamed mesh parts), so each object keeps one pointer instead of a
// string of its own, and copying an object copies the pointer. A text is kept
// while some name uses it, and a while after for the next scene that uses it.
// Main thread only, like the objects.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Name {
public:
    /// No text: reads as `fallback` (the object's default, "" or "Untagged").
    Name() = default;
    explicit Name(std::string_view text);
    Name(const Name& o) : entry_(o.entry_) {
        if (entry_) ++entry_->uses;
    }
    Name(Name&& o) noexcept : entry_(o.entry_) { o.entry_ = nullptr; }
    Name& operator=(Name o) noexcept {
        std::swap(entry_, o.entry_);
        return *this;
    }
    ~Name() {
        if (entry_ && --entry_->uses == 0) drop(entry_);
    }

    /// The name some object has with this text, or an unset one when no object has it (nor any tag).
    static Name existing(std::string_view text);

    bool isSet() const { return entry_ != nullptr; }
    /// Two names are the same text exactly when they share it.
    bool operator==(const Name& o) const { return entry_ == o.entry_; }
    const std::string& text(const std::string& fallback) const { return entry_ ? entry_->text : fallback; }

private:
    struct Entry {
        std::string text;
        std::uint32_t uses = 1;
    };
    /// The last name using `e` went.
    static void drop(Entry* e);
    Entry* entry_ = nullptr;
};

} // namespace engine
