#pragma once
// The components that get one per-frame hook (update, lateUpdate or
// fixedUpdate), kept in one bucket per component type, types in the order they
// were first used and components in the order they became active. Calling one
// type after another keeps the indirect calls predictable, which on some
// machines costs several times less than alternating between types.
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace engine {

class Component;

class CallList {
public:
    // Room for every type up front: a walk holds a reference to its bucket
    // while components of a new type may be added, so the list must not move.
    static constexpr std::size_t kMaxTypes = 4096;
    CallList() { buckets_.reserve(kMaxTypes); }

    void add(Component* c, std::uint32_t type, int& slot) {
        if (slot >= 0) return;
        if (type >= kMaxTypes) std::abort(); // thousands of component types: not this game
        if (type >= buckets_.size()) buckets_.resize(type + 1);
        auto& b = buckets_[type];
        slot = static_cast<int>(b.size());
        b.push_back(c);
    }
    void remove(std::uint32_t type, int& slot) {
        if (slot < 0) return;
        buckets_[type][static_cast<std::size_t>(slot)] = nullptr;
        slot = -1;
        holes_ = true;
    }
    std::vector<std::vector<Component*>>& buckets() { return buckets_; }
    bool hasHoles() const { return holes_; }
    void clearHoles() { holes_ = false; }

private:
    std::vector<std::vector<Component*>> buckets_;
    bool holes_ = false;
};

namespace detail {
std::uint32_t nextComponentType();
/// The copy function of each component type, by type number (null: not copyable, or never added).
using CloneFn = Component* (*)(const Component&);
CloneFn cloneOf(std::uint32_t type);
void setCloneOf(std::uint32_t type, CloneFn clone);
/// A small number per component type, in the order types are first used.
template <class T> std::uint32_t componentType() {
    static const std::uint32_t id = nextComponentType();
    return id;
}
} // namespace detail

} // namespace engine
