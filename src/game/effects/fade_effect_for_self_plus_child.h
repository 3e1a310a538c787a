#pragma once
// FadeEffectForSelfPlusChild: fades a whole group - every image and text label
// of its object and of everything below it - with one shared alpha, one step a
// frame. While fading they all take the blend colours (white unless blendColor
// is set); MakeColorDefult() gives every one its recorded colour back. The
// shared alpha starts at 1, above the usual ceiling, so the first ColorUp()
// ends at once (and a glow then first rests a second and fades down).
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

class FadeEffectForSelfPlusChild : public engine::Component {
public:
    bool isSIsAudtoFadeInFadeOut = false; ///< fade in whenever shown
    float IncreseSpeed = 0.005f;          ///< alpha change a frame
    bool continueGlowing = false;         ///< glow once a fade-in has finished
    bool isCorotineRunning = false;
    float maxAlpha = 0.9f;
    bool hideOnClose = true; ///< kept for the scene; the group fade does not hide on deactivation
    bool blendColor = false; ///< fade in the blend colours given here (false: in white)
    platform::Color colorToBlend{0.0f, 1.0f, 0.0f, 1.0f};
    platform::Color textColorToBlend{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Ref<engine::Button> button; ///< found on activation
    std::vector<engine::Ref<engine::Image>> img;
    std::vector<engine::Ref<engine::TextLabel>> texts;
    float _currentApha = 1.0f; ///< the shared alpha
    engine::RoutineId glowingCorotine;
    std::vector<platform::Color> imageInitialColors;
    std::vector<platform::Color> textsInitialColors;

    /// Fades in, unless a fade runs; on an object whose own flag is off, tries once more 2 s later.
    void ColorUp();
    /// Stops the glow, restores every recorded colour and fades out.
    void ColorDown();
    /// Fades in if the object's own flag is on by now.
    void CheckForActive();
    /// Stops every fade and restores every recorded colour at once.
    void MakeColorDefult();

    void onEnable() override;

private:
    engine::Routine Toggle(bool isUp);
    engine::Routine StartGlow();
    /// Blend: every image and label in its blend colour at the shared alpha; otherwise the recorded colours.
    void ApplyColor(bool blend);
};
