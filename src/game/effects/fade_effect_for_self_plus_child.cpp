/*
 * Drives the colours of a group of images and labels from a single alpha, stepped once a frame by
 * coroutines. onEnable() collects the group and records its colours; Toggle() moves the alpha up
 * or down and, after a rise, may hand over to StartGlow(). Every colour change goes through
 * ApplyColor(), which matches recorded colours to elements by index, so the element and colour
 * lists must be rebuilt together.
 */
#include "game/effects/fade_effect_for_self_plus_child.h"

void FadeEffectForSelfPlusChild::onEnable() {
    img.clear();
    texts.clear();
    for (engine::Image* i : gameObject().getAllInChildren<engine::Image>(true)) img.emplace_back(i);
    for (engine::TextLabel* t : gameObject().getAllInChildren<engine::TextLabel>(true)) texts.emplace_back(t);
    if (!blendColor) {
        colorToBlend = {1.0f, 1.0f, 1.0f, 1.0f};
        textColorToBlend = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    button = getComponent<engine::Button>();
    if (isSIsAudtoFadeInFadeOut) ColorUp();
    imageInitialColors.clear();
    // A missing image still gets an entry, so that index k means the same element in both lists.
    for (auto& i : img) imageInitialColors.push_back(i ? i->color : platform::Color{});
    textsInitialColors.clear();
    for (auto& t : texts) textsInitialColors.push_back(t ? t->color : platform::Color{});
}

void FadeEffectForSelfPlusChild::ColorUp() {
    if (isCorotineRunning) return;
    if (!gameObject().activeSelf()) {
        invoke(&FadeEffectForSelfPlusChild::CheckForActive, 2.0f);
        return;
    }
    startRoutine(Toggle(true));
}

void FadeEffectForSelfPlusChild::CheckForActive() {
    if (gameObject().activeSelf()) startRoutine(Toggle(true));
}

void FadeEffectForSelfPlusChild::ColorDown() {
    stopRoutine(glowingCorotine);
    // This restores the colours but leaves _currentApha alone, so the fade-out carries on from the
    // shared alpha reached so far, not from the recorded alphas.
    ApplyColor(false);
    startRoutine(Toggle(false));
}

void FadeEffectForSelfPlusChild::MakeColorDefult() {
    // The routines are stopped first; a fade still running would paint over the restored colours
    // on its next step.
    stopAllRoutines();
    ApplyColor(false);
}

void FadeEffectForSelfPlusChild::ApplyColor(bool blend) {
    if (blend) {
        // Only the alpha of the blend colours is replaced; their red, green and blue stay as they
        // were set.
        colorToBlend.a = _currentApha;
        textColorToBlend.a = _currentApha;
    }
    for (std::size_t k = 0; k < img.size(); ++k) {
        if (!img[k]) continue;
        if (blend) {
            img[k]->color = colorToBlend;
        } else if (k < imageInitialColors.size()) {
            img[k]->color = imageInitialColors[k];
        }
    }
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (!texts[k]) continue;
        if (blend) {
            texts[k]->color = textColorToBlend;
        } else if (k < textsInitialColors.size()) {
            texts[k]->color = textsInitialColors[k];
        }
    }
}

engine::Routine FadeEffectForSelfPlusChild::Toggle(bool isUp) {
    isCorotineRunning = true;
    if (isUp) {
        // The test comes before the step, so the alpha ends just above maxAlpha rather than on it.
        // The falling loop below likewise ends at 0 or slightly under.
        while (_currentApha <= maxAlpha) {
            _currentApha += IncreseSpeed;
            ApplyColor(true);
            co_await engine::nextFrame();
        }
        if (button) button->interactable = true;
        // The id is kept because the glow has no end of its own: ColorDown() needs it to stop the
        // glow without stopping the other routines.
        if (continueGlowing) glowingCorotine = startRoutine(StartGlow());
        isCorotineRunning = false;
        co_return;
    }
    if (button) button->interactable = false;
    while (_currentApha > 0.0f) {
        _currentApha -= IncreseSpeed;
        ApplyColor(true);
        co_await engine::nextFrame();
    }
    isCorotineRunning = false;
}

engine::Routine FadeEffectForSelfPlusChild::StartGlow() {
    for (;;) {
        while (_currentApha <= maxAlpha) {
            _currentApha += IncreseSpeed;
            ApplyColor(true);
            co_await engine::nextFrame();
        }
        // The glow rests for a second at the top only; at the bottom it turns round at once.
        co_await engine::seconds(1);
        while (_currentApha > 0.0f) {
            _currentApha -= IncreseSpeed;
            ApplyColor(true);
            co_await engine::nextFrame();
        }
    }
}
