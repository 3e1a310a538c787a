/*
 * Keeps one process-wide table from names to sprites, which define() writes and find() copies
 * from; a miss yields a default-made sprite, so callers need not ask has() first.
 */
#include "engine/render/sprite_library.h"

#include <unordered_map>
#include <unordered_set>

#include "platform/log.h"

namespace engine::sprites {

namespace {
using platform::SpriteShape;

std::unordered_map<std::string, platform::Sprite>& library() {
    // Filled on the first call, so define() works even during static initialisation, and defining
    // a built-in name replaces that shape.
    static std::unordered_map<std::string, platform::Sprite> lib = [] {
        std::unordered_map<std::string, platform::Sprite> l;
        const std::pair<const char*, SpriteShape> shapes[] = {
            {"Solid", SpriteShape::Solid},     {"Circle", SpriteShape::Circle}, {"RoundedRect", SpriteShape::RoundedRect},
            {"SoftDot", SpriteShape::SoftDot}, {"Ring", SpriteShape::Ring},     {"Star", SpriteShape::Star}};
        for (const auto& [name, shape] : shapes) l[name] = platform::Sprite{nullptr, {0, 0, 1, 1}, shape};
        return l;
    }();
    return lib;
}
} // namespace

void define(const std::string& name, platform::Sprite sprite) { library()[name] = std::move(sprite); }

bool has(const std::string& name) { return library().count(name) > 0; }

platform::Sprite find(const std::string& name) {
    if (name.empty()) return {};
    auto& lib = library();
    if (auto it = lib.find(name); it != lib.end()) return it->second;
    // The miss is not stored in the table itself, so a name defined later is found from then on.
    static std::unordered_set<std::string> warned;
    if (warned.insert(name).second) platform::log::debug("sprites: no sprite named \"", name, "\"; drawing a plain rectangle");
    return {};
}

} // namespace engine::sprites
