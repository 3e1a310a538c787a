#pragma once
// Image: a picture on an interface element - a named sprite (or a picture
// loaded at run time) tinted by a colour, optionally cut by a fill amount
// (meters, progress bars, radial timers). Plain state for the renderer to read.
// Images take pointer presses unless raycastTarget is off, so a panel covers
// the buttons under it.
#include <string>

#include "engine/component.h"
#include "platform/draw_list.h"

namespace engine {

class Image : public Component {
public:
    platform::Color color;
    std::string sprite;           ///< the sprite's name; empty draws a plain rectangle
    platform::ImageHandle picture; ///< pixels loaded at run time; shown instead of `sprite` when set
    platform::FillMethod fillMethod = platform::FillMethod::None;
    float fillAmount = 1.0f; ///< 0..1 of the image shown
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool raycastTarget = true;

    void describe(Description& out) const override { out.fill = fillAmount; }
};

} // namespace engine
