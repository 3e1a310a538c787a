#include "game/scenes/fade_kit.h"

#include "game/effects/fade_effect_for_self_plus_child.h"
#include "game/effects/fade_out_fade_in_effect.h"
#include "game/effects/image_single_fade_in_out_effect.h"
#include "game/flow/hold_hint.h"
#include "game/services/houseads_activate.h"

namespace scenes {

using engine::GameObject;
using namespace kit;

GameObject& glowBehind(engine::Engine& e, engine::Button& button, GameObject* whileActive, Color color) {
    GameObject& face = button.gameObject();
    GameObject& holder = face.parent() ? *face.parent() : face;
    const glm::vec2 size = face.get<engine::RectTransform>()->size;
    color.a = 0.0f; // the fade brings it in
    auto& glow = picture(e, "glow", &holder, {0.5f, 0.5f}, {0, 0}, {size.x * 1.45f, size.y * 2.2f}, color, "SoftDot");
    glow.gameObject().setSiblingIndex(0); // behind the button and its shadow
    auto& fade = glow.gameObject().add<FadeOutFadeInEffect>();
    fade.isSIsAudtoFadeInFadeOut = true;
    fade.continueGlowing = true;
    fade.IncreseSpeed = 0.01f;
    if (whileActive) {
        auto& follow = holder.add<HouseadsActivate>();
        follow.Listner = &glow.gameObject();
        follow.activater = whileActive;
    }
    return glow.gameObject();
}

GameObject& holdHint(engine::Engine& e, GameObject& hud) {
    auto& hint = rect(e, "holdHint", &hud, {0.5f, 0.0f}, {0, 560}, {700, 260});
    // A finger press: a dot inside a ring, over the words.
    picture(e, "", &hint.gameObject(), {0.5f, 0.5f}, {0, 60}, {130, 130}, kWhite, "Ring");
    picture(e, "", &hint.gameObject(), {0.5f, 0.5f}, {0, 60}, {70, 70}, kWhite, "Circle");
    text(e, "", &hint.gameObject(), {0.5f, 0.5f}, {0, -70}, {700, 90}, "hold to walk", 64, kWhite);
    hint.gameObject().add<HoldHint>();
    auto& fade = hint.gameObject().add<FadeEffectForSelfPlusChild>();
    fade.isSIsAudtoFadeInFadeOut = true;
    fade.continueGlowing = true;
    fade.IncreseSpeed = 0.02f;
    return hint.gameObject();
}

GameObject& shine(engine::Engine& e, GameObject& parent, glm::vec2 at, glm::vec2 size, Color color) {
    color.a = 0.0f;
    auto& flash = picture(e, "shine", &parent, {0.5f, 0.5f}, at, size, color, "SoftDot");
    flash.gameObject().add<ImageSingleFadeInOutEffect>().speed = 0.02f;
    return flash.gameObject();
}

} // namespace scenes
