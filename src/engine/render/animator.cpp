/*
 * Stores named parameters and plays the animations that read them. Each frame takes the set
 * triggers first, then runs the motions, then advances the clips, so a trigger set by a motion
 * starts its clip on the next frame. Parts are cached as Refs by path and by slot, and searched
 * for again once the cached one is gone.
 */
#include "engine/render/animator.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

bool Animator::isTriggerSet(const std::string& name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

int Animator::triggerCount(const std::string& name) const {
    auto it = triggerCounts_.find(name);
    return it == triggerCounts_.end() ? 0 : it->second;
}

GameObject* Animator::part(const std::string& path) {
    if (path.empty()) return &gameObject();
    Ref<GameObject>& kept = parts_.byPath[path];
    if (GameObject* o = kept.get()) return o;
    GameObject* found = gameObject().find(path);
    // A miss stores null, so the next call searches again and can find a part added later.
    kept = found;
    return found;
}

int Animator::slotOf(const std::string& path) {
    for (std::size_t i = 0; i < slotPaths_.size(); ++i)
        if (slotPaths_[i] == path) return static_cast<int>(i);
    // Slots are never removed, so a number handed out stays valid.
    slotPaths_.push_back(path);
    parts_.bySlot.emplace_back();
    return static_cast<int>(slotPaths_.size() - 1);
}

GameObject* Animator::part(int slot) {
    Ref<GameObject>& kept = parts_.bySlot[static_cast<std::size_t>(slot)];
    if (GameObject* o = kept.get()) return o;
    kept = part(slotPaths_[static_cast<std::size_t>(slot)]);
    return kept.get();
}

void Animator::addClip(const std::string& trigger, float seconds, Clip clip) {
    // The floor keeps the division by seconds in update defined for a zero length.
    clips_.push_back({trigger, std::max(seconds, 1e-3f), std::move(clip)});
}

bool Animator::isPlaying(const std::string& trigger) const {
    return std::any_of(clips_.begin(), clips_.end(), [&](const ClipEntry& c) { return c.trigger == trigger && c.elapsed >= 0.0f; });
}

void Animator::update() {
    const float dt = engine().time().deltaTime * speed;
    for (ClipEntry& c : clips_) {
        if (isTriggerSet(c.trigger)) {
            triggers_[c.trigger] = false;
            c.elapsed = 0.0f;
        }
    }
    // Index loops: a motion or clip may add more of them while it runs.
    for (std::size_t i = 0; i < motions_.size(); ++i) motions_[i](*this, dt);
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].elapsed < 0.0f) continue;
        clips_[i].elapsed += dt;
        // A 0.5 second clip at 0.2 seconds a frame gets 0.4, 0.8 and then 1, capped from 1.2,
        // after which it is marked as stopped.
        const float progress = std::min(1.0f, clips_[i].elapsed / clips_[i].seconds);
        clips_[i].run(*this, progress);
        if (progress >= 1.0f) clips_[i].elapsed = -1.0f;
    }
}

} // namespace engine
