#pragma once
// TextLabel: a line (or lines) of text. On a screen element it is laid out in
// the element's rectangle, sized in canvas units; in the world (an object with
// no rect, or one on a world-space canvas) it stands at the object's place,
// `worldLineHeight` world units tall. Labels let presses through unless
// raycastTarget is set.
#include <string>

#include "engine/component.h"
#include "platform/draw_list.h"

namespace engine {

class TextLabel : public Component {
public:
    RenderRole renderRole() const override { return RenderRole::Label; }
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
};

} // namespace engine
