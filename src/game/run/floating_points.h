#pragma once
// FloatingPoints: the "+50" or "-50" that rises from the character at each
// pickup and fades, so the player sees what a touch was worth. The labels are
// a small pool of world labels under the character, reused oldest first.
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/text_label.h"
#include "platform/draw_list.h"

class FloatingPoints : public engine::Component {
public:
    glm::vec3 offset{0.0f, 2.3f, 0.0f};   ///< where a label starts, from the character
    float rise = 1.2f;                    ///< world units a label climbs
    float seconds = 0.8f;                 ///< how long it shows
    float lineHeight = 0.5f;              ///< world units
    platform::Color gain{0.35f, 1.0f, 0.45f, 1.0f};
    platform::Color loss{1.0f, 0.35f, 0.3f, 1.0f};
    int poolSize = 6;

    /// Shows a label for a change of `amount` points.
    void show(int amount);
    void update() override;

private:
    struct Pop {
        engine::Ref<engine::TextLabel> label; // its object is the one that rises
        float age = 0;
        bool gain = true; // what it shows is a gain ("+50"), not a loss
    };
    std::vector<Pop> pops_;
    std::size_t next_ = 0;
};
