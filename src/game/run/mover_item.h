#pragma once
// MoverItem: glides its object back and forth between two local positions on
// the game's clock, so movers of equal speed move in step. At clock 0 it sits
// at the midpoint; one return trip takes 2 pi / speed seconds.
// Its place is a function of the clock alone, so a mover far from the main
// camera's view sleeps: the movers are filed along z, each frame places those
// near the view (before any update), and one that comes near takes the place
// the clock gives it then. A scene without a camera places every mover.
#include <glm/glm.hpp>

#include "engine/component.h"

class MoverItem : public engine::Component {
public:
    glm::vec3 Pos1{0.0f};
    glm::vec3 Pos2{0.0f};
    float speed = 1.0f;

    void onEnable() override;
    void onDisable() override;

    /// Puts the object where the clock at `time` seconds says.
    void place(double time);

private:
    friend class MoverTrack;
    // Where the track of movers keeps it; a copy starts unfiled.
    struct Filing {
        enum class List : unsigned char { Waiting, EveryFrame, Stretch };
        List list = List::Waiting;
        int cell = 0;  ///< the stretch of z, when filed in one (any number: the track may reach below z = 0)
        int slot = -1; ///< index in that list
        bool filed = false;
        Filing() = default;
        Filing(const Filing&) {}
        Filing& operator=(const Filing&) { return *this; }
    } filing_;
};
