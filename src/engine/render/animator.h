#pragma once
// Animator: named float, bool and trigger parameters, and the procedural
// animations a scene attaches to read them. A motion runs every frame (a walk
// cycle scaled by the "Speed" float, say); a clip is a one-shot animation that
// a trigger starts and that runs for a number of seconds. A trigger stays set
// until a clip takes it or it is reset. Motions and clips reach the objects
// they move through the animator passed to them (never through captured
// pointers), so copies of a template animate their own parts.
#include <functional>
#include <string>
#include <unordered_map>
#include <deque>
#include <vector>

#include "engine/component.h"

namespace engine {

class Animator : public Component {
public:
    /// Called every frame with the frame time in seconds (already scaled by speed).
    using Motion = std::function<void(Animator&, float dt)>;
    /// Called every frame while a clip runs, with its progress 0..1 (1 on its last call).
    using Clip = std::function<void(Animator&, float progress)>;

    float speed = 1.0f; ///< playback rate of motions and clips

    void setFloat(const std::string& name, float value) { floats_[name] = value; }
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool value) { bools_[name] = value; }
    bool getBool(const std::string& name) const;
    void setTrigger(const std::string& name) {
        triggers_[name] = true;
        ++triggerCounts_[name];
    }
    void resetTrigger(const std::string& name) { triggers_[name] = false; }
    /// Set and not yet taken by a clip.
    bool isTriggerSet(const std::string& name) const;
    /// How many times each trigger was set, for checks and dumps.
    int triggerCount(const std::string& name) const;

    void addMotion(Motion motion) { motions_.push_back(std::move(motion)); }
    /// A clip of `seconds` that the trigger starts (restarting it when it already runs).
    void addClip(const std::string& trigger, float seconds, Clip clip);
    /// The clip of this trigger is running.
    bool isPlaying(const std::string& trigger) const;

    void update() override;

    /// The object at a path below this one ("Body/LeftLeg"; empty: this one), looked up once and kept while
    /// it lives; null when there is none.
    GameObject* part(const std::string& path);
    /// A number for the part at a path, for motions that move the same parts every frame: `part(slot)` then
    /// reaches it without a search by name. A copy of the animator keeps the numbers and finds its own parts.
    int slotOf(const std::string& path);
    GameObject* part(int slot);

private:
    /// Parts found so far; a copy of the animator finds its own.
    struct Parts {
        Parts() = default;
        Parts(const Parts& o) : bySlot(o.bySlot.size()) {}
        Parts& operator=(const Parts& o) {
            byPath.clear();
            bySlot.assign(o.bySlot.size(), {});
            return *this;
        }
        std::unordered_map<std::string, Ref<GameObject>> byPath;
        std::vector<Ref<GameObject>> bySlot;
    };
    Parts parts_;
    std::vector<std::string> slotPaths_; ///< the path of each slot
    struct ClipEntry {
        std::string trigger;
        float seconds;
        Clip run;
        float elapsed = -1.0f; // < 0: not running
    };
    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, bool> bools_;
    std::unordered_map<std::string, bool> triggers_;
    std::unordered_map<std::string, int> triggerCounts_;
    // Deques: a motion or clip may add more while it runs, and the running one must not move.
    std::deque<Motion> motions_;
    std::deque<ClipEntry> clips_;
};

} // namespace engine
