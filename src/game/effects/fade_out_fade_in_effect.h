#pragma once
// FadeOutFadeInEffect: fades the image of its object in and out, one step per
// frame (at the default 0.005 a step, 181 frames from nothing to just above
// 0.9). It can fade in by itself whenever its object is shown, fade out again
// right after, or keep glowing (up and down for ever); it reports each finished
// fade through an optional callback and keeps its button blocked while it
// fades out. ColorUp() is ignored while a fade runs.
#include <functional>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

class FadeOutFadeInEffect : public engine::Component {
public:
    bool isSIsAudtoFadeInFadeOut = false; ///< fade in whenever shown; hide again on deactivation
    float IncreseSpeed = 0.005f;          ///< alpha change a frame
    bool continueGlowing = false;         ///< glow once a fade-in has finished
    bool isCorotineRunning = false;       ///< a fade is in progress
    float maxAlpha = 0.9f;
    bool hideOnClose = true;              ///< an auto-fading image leaves invisible
    bool blendColor = false;              ///< fade in colorToBlend rather than the image's own colour
    platform::Color colorToBlend{0.0f, 1.0f, 0.0f, 1.0f};
    bool isAutoFadeOut = false;           ///< fade out again right after a fade-in
    engine::Ref<engine::Button> button;   ///< found on activation
    engine::Ref<engine::Image> img;       ///< found on activation
    engine::RoutineId glowingCorotine;
    platform::Color imageInitialColor;
    std::function<void()> CallOnColorDownComplete;
    std::function<void()> CallOnColorUpComplete;

    /// Fades in, unless a fade runs; on an object whose own flag is off, tries once more 2 s later.
    void ColorUp();
    /// Stops the glow, puts back the recorded colour and fades out.
    void ColorDown();
    /// Fades in if the object's own flag is on by now.
    void CheckForActive();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    engine::Routine Toggle(bool isUp);
    engine::Routine StartGlow();
    void setAlpha(float a);
    void leave();
};
