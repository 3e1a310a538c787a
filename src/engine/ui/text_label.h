#pragma once
// TextLabel: a line (or lines) of text. On a screen element it is laid out in
// the element's rectangle, sized in canvas units; in the world (an object with
// no rect, or one on a world-space canvas) it stands at the object's place,
// `worldLineHeight` world units tall. Labels let presses through unless
// raycastTarget is set. While active, one of its own in the world is filed in
// the render system's label index, which hears of every change to its place.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "platform/draw_list.h"

namespace engine {

class LabelIndex;

class TextLabel : public Component, public TransformWatch {
public:
    RenderRole renderRole() const override { return RenderRole::Label; }
    TextLabel() = default;
    TextLabel(const TextLabel&) = default;
    ~TextLabel() override;
    std::string text;
    platform::Color color{0.196f, 0.196f, 0.196f, 1.0f};
    float fontSize = 36.0f; ///< canvas units
    platform::TextAlign alignment = platform::TextAlign::Center;         ///< horizontal
    platform::TextAlign verticalAlignment = platform::TextAlign::Center; ///< Start is the top
    bool wrap = false;
    bool bold = false;
    bool raycastTarget = false;
    float worldLineHeight = 0.5f; ///< height of a line in the world, world units

    /// True when the label stands in the world rather than on a screen.
    bool inWorld() const;

    void describe(Description& out) const override { out.text = text; }
    void placementChanged() override;

private:
    friend class LabelIndex;
    friend class RenderSystem;
    // Kept by the render system and the index it is filed in; a copy starts unfiled.
    struct Filing {
        LabelIndex* index = nullptr;
        int cell = 0;            ///< the stretch of z it is filed under (kWide: the list of wide labels)
        std::uint32_t slot = 0;  ///< its place in that stretch's list
        int queueSlot = -1;      ///< its place in the queue of labels to file again, while it is there
        std::uint64_t order = 0; ///< when it became active: its place among the frame's world text
        Filing() = default;
        Filing(const Filing&) {}
        Filing& operator=(const Filing&) { return *this; }
    } filing_;
};

} // namespace engine
