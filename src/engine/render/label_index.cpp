/*
 * Moves labels between lists, one for each stretch of z, and gathers those near the view. A change
 * of placement only queues a label; collect() and collectAll() work off the queue before they read
 * the lists. Each label carries its list number, its slot there and its queue slot, so it can be
 * taken out without a search, and these must stay in step with the lists.
 */
#include "engine/render/label_index.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/render/mesh_index.h"
#include "engine/ui/text_label.h"

namespace engine {

void TextLabel::placementChanged() {
    if (filing_.index) filing_.index->queue(*this);
}

TextLabel::~TextLabel() {
    if (filing_.index) filing_.index->remove(*this);
}

LabelIndex::~LabelIndex() {
    // A label that outlives the index would otherwise call into it on its next move or from its
    // destructor. Queued labels need no visit of their own, as each is also in a stretch or the
    // wide list.
    const auto drop = [](TextLabel* l) {
        l->transform().removeWatch(*l);
        l->filing_.index = nullptr;
    };
    for (auto& c : cells_) std::for_each(c.begin(), c.end(), drop);
    std::for_each(wide_.begin(), wide_.end(), drop);
}

float LabelIndex::reachOf(const TextLabel& label) {
    return label.worldLineHeight * static_cast<float>(label.text.size() + 1);
}

bool LabelIndex::holds(const TextLabel& label) const { return label.filing_.index == this; }

void LabelIndex::add(TextLabel& label, std::uint64_t order) {
    // A label filed already, here or in another index, stays where it is with its old order.
    if (label.filing_.index) return;
    label.filing_.index = this;
    label.filing_.order = order;
    label.filing_.queueSlot = -1;
    label.transform().addWatch(label);
    file(label, numberOf(label)); // reading its place also has the transform tell of its next change
    ++count_;
}

void LabelIndex::remove(TextLabel& label) {
    if (label.filing_.index != this) return;
    label.transform().removeWatch(label);
    if (label.filing_.queueSlot >= 0) {
        // The entry is emptied, not erased, because the labels behind it know their own positions
        // in the queue.
        queued_[static_cast<std::size_t>(label.filing_.queueSlot)] = nullptr;
        label.filing_.queueSlot = -1;
    }
    unfile(label);
    label.filing_.index = nullptr;
    --count_;
}

void LabelIndex::queue(TextLabel& label) {
    // However often a label moves between two frames, it is queued once.
    if (label.filing_.queueSlot >= 0) return;
    label.filing_.queueSlot = static_cast<int>(queued_.size());
    queued_.push_back(&label);
}

// Finds a stretch's list, making the stretches up to it as needed: with the first at 2, asking for
// -1 puts three empty lists in front. Growing may move the lists, so a reference from an earlier
// call must not be kept across this one.
std::vector<TextLabel*>& LabelIndex::cell(int number) {
    if (number == kWide) return wide_;
    if (cells_.empty()) firstCell_ = number;
    if (number < firstCell_) {
        cells_.insert(cells_.begin(), static_cast<std::size_t>(firstCell_ - number), {});
        firstCell_ = number;
    }
    const auto at = static_cast<std::size_t>(number - firstCell_);
    if (at >= cells_.size()) cells_.resize(at + 1);
    return cells_[at];
}

// The stretch a label stands in, read from its place (which has the transform tell of its next change).
int LabelIndex::numberOf(const TextLabel& label) {
    const float z = label.transform().position().z;
    // The bound on z also keeps the conversion to int in range and limits how many empty stretches
    // one distant label can create.
    if (reachOf(label) > kStretch || !std::isfinite(z) || std::abs(z) > 1e6f) return kWide;
    // Rounds down, not towards zero: z = 20 is in stretch 2 and z = -3 in stretch -1, so no
    // stretch is longer than the others.
    return static_cast<int>(std::floor(z / kStretch));
}

void LabelIndex::file(TextLabel& label, int number) {
    std::vector<TextLabel*>& list = cell(number);
    label.filing_.slot = static_cast<std::uint32_t>(list.size());
    list.push_back(&label);
    label.filing_.cell = number;
}

void LabelIndex::unfile(TextLabel& label) {
    std::vector<TextLabel*>& list = cell(label.filing_.cell);
    // The last of the stretch takes its place: the draw list sorts them by their order.
    list[label.filing_.slot] = list.back();
    // Must come before the pop. For a label that is itself the last, both writes change nothing.
    list[label.filing_.slot]->filing_.slot = label.filing_.slot;
    list.pop_back();
}

void LabelIndex::refileQueued() {
    for (TextLabel* l : queued_) {
        if (!l) continue; // removed while queued
        l->filing_.queueSlot = -1;
        // Uses the text as it is now, so a label that grew or shrank may enter or leave the wide
        // list here.
        const int number = numberOf(*l);
        if (number == l->filing_.cell) continue;
        unfile(*l);
        file(*l, number);
    }
    queued_.clear();
}

void LabelIndex::collect(const glm::mat4& viewProj, std::vector<TextLabel*>& out) {
    refileQueued();
    out.insert(out.end(), wide_.begin(), wide_.end());
    if (!cells_.empty()) {
        int first = firstCell_, last = firstCell_ + static_cast<int>(cells_.size()) - 1;
        float zMin = 0.0f, zMax = 0.0f;
        // If no finite span can be found, every stretch is visited. A view from z = 5 to 30 covers
        // stretches 0 to 3 and visits -1 to 4, as far as they exist.
        if (zSpanOf(viewProj, zMin, zMax)) {
            // A label reaches up to a stretch beyond the one it stands in.
            first = std::max(first, static_cast<int>(std::floor(zMin / kStretch)) - 1);
            last = std::min(last, static_cast<int>(std::floor(zMax / kStretch)) + 1);
        }
        for (int n = first; n <= last; ++n) {
            std::vector<TextLabel*>& list = cells_[static_cast<std::size_t>(n - firstCell_)];
            for (std::size_t i = 0; i < list.size();) {
                TextLabel* l = list[i];
                if (reachOf(*l) > kStretch) { // its text grew: from now on it is seen from anywhere
                    // This puts the list's last label into slot i, so i stays and that label is
                    // looked at next. The wide list was copied out before the loop, so the moved
                    // label is still given out just once.
                    unfile(*l);
                    file(*l, kWide);
                } else {
                    ++i;
                }
                out.push_back(l);
            }
        }
    }
}

// No stretch is passed over here, so labels whose text grew can stay where they are filed.
void LabelIndex::collectAll(std::vector<TextLabel*>& out) {
    refileQueued();
    out.insert(out.end(), wide_.begin(), wide_.end());
    for (const auto& c : cells_) out.insert(out.end(), c.begin(), c.end());
}

} // namespace engine
