/*
 * Fades a text label by stepping the alpha it currently shows, once a frame, while the colour
 * recorded in onEnable() supplies red, green and blue. Toggle() runs one fade in the chosen
 * direction and can start StartGlow() after a fade-in; ColorDown() stops that glow through its
 * stored id.
 */
#include "game/effects/fade_out_fade_in_text_effect.h"

void FadeOutFadeInTextEffect::onEnable() {
    text = getComponent<engine::TextLabel>();
    if (text) _textColor = text->color;
    button = getComponent<engine::Button>();
    if (isAudtoFadeInFadeOut) startRoutine(Toggle(true));
}

void FadeOutFadeInTextEffect::onDisable() {
    if (!isAudtoFadeInFadeOut) return;
    // The label is left at alpha 0 and the next onEnable() records that, so the next automatic
    // fade-in starts from nothing.
    _textColor.a = 0.0f;
    if (text) text->color = _textColor;
}

void FadeOutFadeInTextEffect::ColorUp() { startRoutine(Toggle(true)); }

void FadeOutFadeInTextEffect::ColorDown() {
    stopRoutine(glowingCorotine);
    if (text) text->color = _textColor;
    startRoutine(Toggle(false));
}

void FadeOutFadeInTextEffect::setAlpha(float a) {
    // Works on a copy, so that _textColor keeps the recorded alpha for ColorDown() to put back.
    platform::Color c = _textColor;
    c.a = a;
    text->color = c;
}

engine::Routine FadeOutFadeInTextEffect::Toggle(bool isUp) {
    isCorotineRunning = true;
    if (!isUp && button) button->interactable = false;
    if (!text) co_return;
    if (isUp) {
        // A label already above 0.9, such as one recorded at alpha 1, skips the loop and has its
        // button enabled without any fade.
        while (text && text->color.a <= kMaxAlpha) {
            setAlpha(text->color.a + IncreseSpeed);
            co_await engine::nextFrame();
        }
        if (button) button->interactable = true;
        if (continueGlowing) glowingCorotine = startRoutine(StartGlow());
        isCorotineRunning = false;
        co_return;
    }
    while (text && text->color.a > 0.0f) {
        setAlpha(text->color.a - IncreseSpeed);
        co_await engine::nextFrame();
    }
    if (CallOnColorDownComplete) CallOnColorDownComplete();
    isCorotineRunning = false;
}

engine::Routine FadeOutFadeInTextEffect::StartGlow() {
    while (text) {
        while (text && text->color.a <= kMaxAlpha) {
            setAlpha(text->color.a + IncreseSpeed);
            co_await engine::nextFrame();
        }
        co_await engine::seconds(1);
        while (text && text->color.a > 0.0f) {
            setAlpha(text->color.a - IncreseSpeed);
            co_await engine::nextFrame();
        }
    }
}
