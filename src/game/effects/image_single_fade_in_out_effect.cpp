/*
 * Plays one fade in and out on each activation, then deactivates the object, so that showing it
 * again replays the fade.
 */
#include "game/effects/image_single_fade_in_out_effect.h"

void ImageSingleFadeInOutEffect::onEnable() { startRoutine(PlayEffect()); }

engine::Routine ImageSingleFadeInOutEffect::PlayEffect() {
    image = getComponent<engine::Image>();
    if (!image) co_return;
    platform::Color c = image->color;
    // The alpha is counted in this local copy from 0, whatever alpha the image had before.
    c.a = 0.0f;
    do {
        c.a += speed;
        if (image) image->color = c;
        co_await engine::nextFrame();
    } while (c.a < 0.9f);
    do {
        c.a -= speed;
        if (image) image->color = c;
        co_await engine::nextFrame();
    } while (c.a > 0.01f);
    gameObject().setActive(false);
}
