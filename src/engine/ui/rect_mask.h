#pragma once
// RectMask: the interface below its object shows only inside its object's
// rectangle, as a scroll view's window shows only part of its list. The
// renderer cuts with the scissor, so the mask costs nothing per element; nested
// masks cut to where they overlap. Presses are not masked.
#include "engine/component.h"

namespace engine {

class RectMask : public Component {
public:
    RenderRole renderRole() const override { return RenderRole::Mask; }
};

} // namespace engine
