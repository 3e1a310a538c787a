#pragma once
// A service that now and then covers the whole screen with its own interface
// (an ad, the store's rating prompt). While it shows, the game beneath is
// paused, the cover runs on real time and takes the pointer, and it paints
// itself over the frame.
#include "platform/draw_list.h"

namespace platform {

class ScreenCover : public OverlayPainter {
public:
    /// The cover is on screen.
    virtual bool isShowing() const = 0;
    /// Moves the service along by `realSeconds` of real time; called once a frame, paused game or not.
    virtual void update(double realSeconds) = 0;
    /// A click on the screen (draw-list coordinates); true when the cover took it.
    virtual bool click(float x, float y) = 0;
};

} // namespace platform
