/*
 * Builds pictures and hints that fade, by creating the objects from the kit's pieces, setting the
 * fields of a fade component on them and returning the new object. The fading itself is left to
 * those components; the code here runs once, while a screen is being built. A glow goes beside its
 * button, under the same parent, while a hint or a shine becomes a child of the object passed in.
 * Child order matters, since it decides what is drawn behind what.
 */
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
    // The glow has to be a sibling of the face to lie behind it, so it goes under the face's
    // parent. A face with no parent takes the glow as its own child.
    GameObject& holder = face.parent() ? *face.parent() : face;
    const glm::vec2 size = face.get<engine::RectTransform>()->size;
    color.a = 0.0f; // the fade brings it in
    // Grows more in height than in width, so a wide button still shows light above and below: a
    // 620 by 190 face gets a glow of 899 by 418.
    auto& glow = picture(e, {.name = "glow",
                             .parent = &holder,
                             .size = {size.x * 1.45f, size.y * 2.2f},
                             .colour = color,
                             .sprite = "SoftDot"});
    glow.gameObject().setSiblingIndex(0); // behind the button and its shadow
    auto& fade = glow.gameObject().add<FadeOutFadeInEffect>();
    fade.isSIsAudtoFadeInFadeOut = true;
    fade.continueGlowing = true;
    // Quick to come up: a glow hidden half way through its first fade-in stays dark on its next showing.
    fade.IncreseSpeed = 0.02f;
    if (whileActive) {
        // The follower sits on the holder, not on the glow, because the glow is the object being
        // switched.
        auto& follow = holder.add<HouseadsActivate>();
        follow.Listner = &glow.gameObject();
        follow.activater = whileActive;
    }
    return glow.gameObject();
}

GameObject& holdHint(engine::Engine& e, GameObject& hud) {
    auto& hint = rect(
        e, {.name = "holdHint", .parent = &hud, .anchor = {0.5f, 0.0f}, .at = {0, 300}, .size = {620, 130}});
    // One copy of the colour serves both the image and the fade, so the pill breathes in the
    // colour it is drawn in.
    const Color pill = kPill;
    image(hint, pill, "RoundedRect", false);
    text(e, {.parent = &hint.gameObject(),
             .at = {0, 2},
             .size = {600, 110},
             .words = "hold to walk",
             .fontSize = 64});
    hint.gameObject().add<HoldHint>();
    // The pill and its words breathe together, each in its own colour.
    auto& fade = hint.gameObject().add<FadeEffectForSelfPlusChild>();
    fade.isSIsAudtoFadeInFadeOut = true;
    fade.continueGlowing = true;
    fade.blendColor = true;
    fade.colorToBlend = pill;
    fade.textColorToBlend = kWhite;
    fade.IncreseSpeed = 0.02f;
    return hint.gameObject();
}

GameObject& shine(engine::Engine& e, GameObject& parent, glm::vec2 at, glm::vec2 size, Color color) {
    color.a = 0.0f;
    auto& flash = picture(
        e,
        {.name = "shine", .parent = &parent, .at = at, .size = size, .colour = color, .sprite = "SoftDot"});
    flash.gameObject().add<ImageSingleFadeInOutEffect>().speed = 0.02f;
    return flash.gameObject();
}

} // namespace scenes
