/*
 * Fades one image by reading its current alpha back each frame and writing it one step further, so
 * the image itself holds the progress of the fade. ColorUp() and ColorDown() start Toggle(), which
 * after a fade-in can chain a fade-out or start the glow. leave() restores or hides an auto-fading
 * image and stops the routines when the object is disabled or destroyed.
 */
#include "game/effects/fade_out_fade_in_effect.h"

#include "platform/log.h"

void FadeOutFadeInEffect::onEnable() {
    img = getComponent<engine::Image>();
    if (img) imageInitialColor = img->color;
    // Without blendColor the fade keeps the image's own red, green and blue, and only the alpha
    // moves.
    if (!blendColor) colorToBlend = imageInitialColor;
    button = getComponent<engine::Button>();
    if (isSIsAudtoFadeInFadeOut) ColorUp();
}

void FadeOutFadeInEffect::onDisable() { leave(); }

void FadeOutFadeInEffect::onDestroy() { leave(); }

void FadeOutFadeInEffect::leave() {
    if (isSIsAudtoFadeInFadeOut && img) {
        // The image is left at alpha 0, which the next onEnable() records, so the next automatic
        // fade-in starts from nothing.
        if (hideOnClose) imageInitialColor.a = 0.0f;
        img->color = imageInitialColor;
    }
    stopAllRoutines();
}

void FadeOutFadeInEffect::ColorUp() {
    if (isCorotineRunning) return;
    if (!gameObject().activeSelf()) {
        invoke(&FadeOutFadeInEffect::CheckForActive, 2.0f);
        return;
    }
    const engine::RoutineId id = startRoutine(Toggle(true));
    if (id == engine::RoutineId{})
        platform::log::debug("fade of ", gameObject().name(), ": cannot start while a parent is hidden");
}

void FadeOutFadeInEffect::CheckForActive() {
    if (gameObject().activeSelf()) startRoutine(Toggle(true));
}

void FadeOutFadeInEffect::ColorDown() {
    stopRoutine(glowingCorotine);
    // The fade-out reads its starting alpha from the image, so this line also sets its length:
    // from a recorded 0.5, steps of 0.005 take about 100 frames.
    if (img) img->color = imageInitialColor;
    startRoutine(Toggle(false));
}

void FadeOutFadeInEffect::setAlpha(float a) {
    // colorToBlend doubles as the working colour. The image is used unchecked here, so callers
    // test img first, again after each frame's wait.
    colorToBlend.a = a;
    img->color = colorToBlend;
}

engine::Routine FadeOutFadeInEffect::Toggle(bool isUp) {
    isCorotineRunning = true;
    if (!isUp && button) button->interactable = false;
    if (!img) co_return;
    if (isUp) {
        while (img && img->color.a <= maxAlpha) {
            setAlpha(img->color.a + IncreseSpeed);
            co_await engine::nextFrame();
        }
        if (button) button->interactable = true;
        if (CallOnColorUpComplete) CallOnColorUpComplete();
        if (isAutoFadeOut) startRoutine(Toggle(false));
        if (continueGlowing) glowingCorotine = startRoutine(StartGlow());
        isCorotineRunning = false;
        co_return;
    }
    while (img && img->color.a > 0.0f) {
        setAlpha(img->color.a - IncreseSpeed);
        co_await engine::nextFrame();
    }
    if (CallOnColorDownComplete) CallOnColorDownComplete();
    isCorotineRunning = false;
}

engine::Routine FadeOutFadeInEffect::StartGlow() {
    for (;;) {
        while (img && img->color.a <= maxAlpha) {
            setAlpha(img->color.a + IncreseSpeed);
            co_await engine::nextFrame();
        }
        co_await engine::nextFrame();
        while (img && img->color.a > 0.0f) {
            setAlpha(img->color.a - IncreseSpeed);
            co_await engine::nextFrame();
        }
        // Without an image both inner loops end at once, so the glow finishes here instead of
        // circling for ever.
        if (!img) co_return;
    }
}
