#pragma once
// FadeOutFadeInTextEffect: the fade of FadeOutFadeInEffect for a text label,
// always up to 0.9. Unlike the image fade, ColorUp() always starts a new fade,
// even while one runs, and the glow rests a second at the top.
#include <functional>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"

class FadeOutFadeInTextEffect : public engine::Component {
public:
    static constexpr float kMaxAlpha = 0.9f;

    bool isAudtoFadeInFadeOut = false; ///< fade in whenever shown; hide again on deactivation
    float IncreseSpeed = 0.005f;       ///< alpha change a frame
    bool continueGlowing = false;      ///< glow once a fade-in has finished
    bool isCorotineRunning = false;
    engine::Ref<engine::Button> button;   ///< found on activation
    engine::Ref<engine::TextLabel> text;  ///< found on activation
    engine::RoutineId glowingCorotine;
    platform::Color _textColor;
    std::function<void()> CallOnColorDownComplete;

    /// Starts a fade-in, whatever runs already.
    void ColorUp();
    /// Stops the glow, puts back the recorded colour and fades out.
    void ColorDown();

    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine Toggle(bool isUp);
    engine::Routine StartGlow();
    void setAlpha(float a);
};
