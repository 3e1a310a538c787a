#pragma once
// Avialability: a badge for something waiting for the player (free spins, a
// daily reward). When the screen starts, the number stored under Key decides:
// positive shows the badge objects with the number and makes the chosen object
// pulse; zero or less hides them.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/text_label.h"

class Avialability : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> OffItemOnUnavilable; ///< shown only while something waits
    engine::Ref<engine::TextLabel> text;                              ///< shows the number
    engine::Ref<engine::GameObject> WhereToAdComponent;               ///< gets the pulse
    std::string Key;                                                  ///< profile key of an integer

    void start() override;
};
