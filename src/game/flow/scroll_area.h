#pragma once
// LevelSelection::ScrollArea: lets the player drag the grid up and down inside
// its element (the viewport). A press inside the viewport that moves more than
// a few pixels becomes a drag: the content follows the finger, stays within
// its ends, and glides on a little after release; the button under the finger
// is not clicked by a drag. When the screen opens it brings the element that
// `focus` sits in (the highlight sits on the current level) into view.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace LevelSelection {

class ScrollArea : public engine::Component {
public:
    engine::Ref<engine::RectTransform> content; ///< the element that moves (the grid container)
    engine::Ref<engine::RectTransform> focus;   ///< its holder is brought into view once, after the screen starts
    float dragThreshold = 14.0f; ///< screen pixels before a press becomes a drag
    float deceleration = 4.0f;   ///< how fast a glide after release slows down, per second

    /// How far the content is scrolled, in canvas units (0 at the top).
    float offset() const;
    void setOffset(float units);
    /// The farthest the content can scroll.
    float maxOffset() const;
    bool dragging() const { return dragging_; }

    void update() override;
    void lateUpdate() override;

private:
    bool tracking_ = false, dragging_ = false, focused_ = false;
    float pressY_ = 0.0f, startOffset_ = 0.0f, lastY_ = 0.0f, velocity_ = 0.0f;
    engine::Ref<engine::Button> held_; // the button a drag took the press from
};

} // namespace LevelSelection
