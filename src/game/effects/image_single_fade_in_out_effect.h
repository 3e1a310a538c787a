#pragma once
// ImageSingleFadeInOutEffect: whenever its object is shown, its image fades in
// to about 0.9 and out again, one step a frame (182 frames at 0.01 a step), and
// then the object hides itself: a one-off flash or shine.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/image.h"

class ImageSingleFadeInOutEffect : public engine::Component {
public:
    float speed = 0.01f; ///< alpha change a frame
    engine::Ref<engine::Image> image; ///< found on activation

    void onEnable() override;

private:
    engine::Routine PlayEffect();
};
