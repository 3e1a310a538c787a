#pragma once
// LabelIndex: the active labels that stand in the world on their own (no rect
// transform: the "$" on every prop of the track), kept between frames and
// filed by the stretch of z they stand in, as the mesh index files meshes, so
// a frame visits only the labels near what its camera can see. A label is
// filed again when its transform goes stale; one whose reach (its line height
// times its length, as the view test takes it) is longer than a stretch, or
// that stands nowhere finite, sits in a list that every frame visits. A label
// whose text grows past a stretch while it stands still is moved to that list
// the next time its stretch is visited.
// Labels come out in no particular order; each carries the order it was filed
// in (the order the draw list keeps for world text) for the caller to sort by.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class TextLabel;

class LabelIndex {
public:
    /// Length of a stretch of z, world units.
    static constexpr float kStretch = 8.0f;

    LabelIndex() = default;
    ~LabelIndex();
    LabelIndex(const LabelIndex&) = delete;
    LabelIndex& operator=(const LabelIndex&) = delete;

    /// Files a label; `order` places it among the frame's world text.
    void add(TextLabel& label, std::uint64_t order);
    void remove(TextLabel& label);
    bool holds(const TextLabel& label) const;
    /// Its placement changed: it is filed again at the next collect().
    void queue(TextLabel& label);

    /// Appends the labels filed in the stretches of z a camera of this projection times view can reach; the caller
    /// still tests each against the view.
    void collect(const glm::mat4& viewProj, std::vector<TextLabel*>& out);
    /// Appends every label (a frame with no camera).
    void collectAll(std::vector<TextLabel*>& out);
    std::size_t size() const { return count_; }

    /// How far from its place a label can show, as the view test takes it: its line height times one more than
    /// its length.
    static float reachOf(const TextLabel& label);

private:
    static constexpr int kWide = -0x7fffffff; ///< the cell number of the wide list
    std::vector<TextLabel*>& cell(int number);
    static int numberOf(const TextLabel& label);
    void file(TextLabel& label, int number);
    void unfile(TextLabel& label);
    void refileQueued();

    std::vector<std::vector<TextLabel*>> cells_; ///< stretches of z, the first at firstCell_
    int firstCell_ = 0;
    std::vector<TextLabel*> wide_;
    std::vector<TextLabel*> queued_;
    std::size_t count_ = 0;
};

} // namespace engine
