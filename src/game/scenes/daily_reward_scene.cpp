// "DailyReward": a gift every 4 hours. Under the header (back, title, coins)
// a wrapped gift glows in the middle with the reward's amount below it; the
// green claim button reads CLAIM while a reward waits and counts down to the
// next one otherwise. Claiming unwraps the gift in a burst of coins. Pressing
// it with nothing waiting opens a panel with the time left.
#include "game/meta/daily_reward_scene.h"
#include "engine/render/particle_effect.h"
#include "game/effects/scale_effect.h"
#include "game/scenes/scenes.h"
#include "game/scenes/fade_kit.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::GameObject;
using namespace kit;

constexpr glm::vec2 kGiftAt{0, 230}; // canvas units from the centre; one world unit is 100 of them

// Coins burst out of the gift where it stood.
engine::ParticleEffect& coinBurst(engine::Engine& e) {
    GameObject& o = e.create("ps");
    o.transform().setPosition({kGiftAt / 100.0f, 0});
    auto& fx = o.add<engine::ParticleEffect>();
    fx.duration = 1.6f;
    fx.bursts = {{0.0f, 70}, {0.2f, 40}};
    fx.shape = engine::EmitterShape::Sphere;
    fx.radius = 0.6f;
    fx.startSpeed = {4.0f, 8.0f};
    fx.startSize = {0.18f, 0.34f};
    fx.startLifetime = {1.0f, 1.6f};
    fx.gravity = {0, -8.0f, 0};
    fx.sprite.shape = platform::SpriteShape::Circle;
    fx.useColorOverLifetime = true;
    fx.colorOverLifetime =
        engine::Gradient({{0.0f, {1, 0.92f, 0.45f, 1}}, {0.6f, kGold}, {1.0f, {0.9f, 0.55f, 0.05f, 0}}});
    return fx;
}

// A wrapped present: box, lid, ribbon and bow.
GameObject& gift(engine::Engine& e, GameObject& screen) {
    auto& holder = rect(e, {.name = "rewardImage", .parent = &screen, .at = kGiftAt, .size = {420, 420}});
    GameObject& g = holder.gameObject();
    picture(e, {.parent = &g, .at = {0, -150}, .size = {380, 60}, .colour = kShade, .sprite = "Circle"});
    picture(e, {.parent = &g, .at = {0, -50}, .size = {320, 240}, .colour = shade(kPink, 0.8f)});
    picture(e, {.parent = &g, .at = {0, 80}, .size = {370, 90}, .colour = kPink});
    picture(e, {.parent = &g, .at = {0, -50}, .size = {62, 240}, .colour = kGold});
    picture(e, {.parent = &g, .at = {0, 80}, .size = {66, 90}, .colour = kGold});
    picture(e, {.parent = &g, .at = {-62, 160}, .size = {120, 90}, .colour = kGold, .sprite = "Circle"});
    picture(e, {.parent = &g, .at = {62, 160}, .size = {120, 90}, .colour = kGold, .sprite = "Circle"});
    picture(e, {.parent = &g, .at = {0, 150}, .size = {60, 60}, .colour = kDeepGold, .sprite = "Circle"});
    auto& breathe = g.add<ScaleEffect>();
    breathe.time = 0.9f;
    breathe.delyTime = 0.0f;
    breathe.coordinates = {1.06f, 1.06f};
    breathe.easeType = engine::TweenType::InOutSine;
    breathe.loopType = engine::TweenType::PingPong;
    return g;
}

// "Next reward in" over a dim layer; its body's first child carries the text.
GameObject& nextRewardPanel(engine::Engine& e, GameObject& screen) {
    auto& panel = cover(e, "InsuficientPanel", &screen);
    image(panel, kDim, "Solid"); // takes every press, so nothing under the panel is touched
    auto& body =
        rect(e, {.name = "PanelBody", .parent = &panel.gameObject(), .at = {0, 40}, .size = {860, 560}});
    image(body, kPanel);
    auto& message = text(e, {.name = "InsuficientTxt",
                             .parent = &body.gameObject(),
                             .at = {0, -10},
                             .size = {780, 220},
                             .words = "Next Reward Available In ",
                             .fontSize = 58,
                             .colour = kInk});
    message.wrap = true;
    text(e, {.parent = &body.gameObject(),
             .at = {0, 170},
             .size = {780, 110},
             .words = "Come back soon",
             .fontSize = 80,
             .colour = kGreen});
    auto& close = button(e, {.name = "ClosePanel",
                             .parent = &body.gameObject(),
                             .at = {0, -190},
                             .size = {360, 130},
                             .face = kViolet,
                             .caption = "OK",
                             .fontSize = 60});
    engine::Ref<GameObject> shown(panel.gameObject());
    close.onClick.bind([shown] {
        if (shown) shown->setActive(false);
    });
    panel.gameObject().setActive(false);
    return panel.gameObject();
}

} // namespace

void buildDailyReward(engine::Engine& e) {
    backdrop(e, "DailyCamera",
             {Glow{kGiftAt / 100.0f, 10.0f, withAlpha(kGold, 0.3f)},
              Glow{{-4.5f, -6.0f}, 9.0f, withAlpha(kGreen, 0.18f)},
              Glow{{4.5f, 7.0f}, 8.0f, withAlpha(kPink, 0.18f)}});
    GameObject& screen = canvas(e, "DailyRewardCanvas");
    auto& scene = e.create("DailyRewardScene", &screen).add<DailyRewardScene>();

    // ---- header ----
    backButton(e, {.name = "OnBackButtonClick", .parent = &screen, .anchor = {0.0f, 1.0f}, .at = {110, -120}},
               scene, &DailyRewardScene::OnBackButtonClick);
    scene.coinTxt = &coinPill(e, &screen, {1.0f, 1.0f}, {-210, -120});
    screenTitle(e, screen, "DAILY GIFT");
    text(e, {.parent = &screen,
             .anchor = {0.5f, 1.0f},
             .at = {0, -420},
             .size = {1000, 70},
             .words = "A new gift every 4 hours",
             .fontSize = 46,
             .colour = {0.85f, 0.82f, 1.0f, 0.9f},
             .bold = false});

    // ---- the gift and its amount ----
    scene.rewardImage = &gift(e, screen);
    scene.ps = &coinBurst(e);
    auto& amount = rect(e, {.name = "RewardPill", .parent = &screen, .at = {0, -130}, .size = {420, 130}});
    image(amount, kPill, "RoundedRect", false);
    coinIcon(e, {.parent = &amount.gameObject(), .anchor = {0.0f, 0.5f}, .at = {70, 0}, .across = 100});
    auto& rvtxt = text(e, {.name = "rvtxt",
                           .parent = &amount.gameObject(),
                           .at = {50, 2},
                           .size = {300, 120},
                           .words = "50",
                           .fontSize = 84,
                           .colour = kGold});
    scene.rvtxt = &rvtxt;

    // ---- claim ----
    auto& claim = button(e,
                         {.name = "onClamButtonClick",
                          .parent = &screen,
                          .anchor = {0.5f, 0.0f},
                          .at = {0, 520},
                          .size = {620, 190}},
                         scene, &DailyRewardScene::onClamButtonClick);
    // The label is the button's first child, as the screen reads it.
    text(e, {.name = "claimTxt",
             .parent = &claim.gameObject(),
             .at = {0, 2},
             .size = {600, 170},
             .words = "CLAIM",
             .fontSize = 92})
        .gameObject()
        .setSiblingIndex(0);
    scene.claimButton = &claim;
    // A gold glow breathes behind CLAIM while a gift waits (the gift is hidden once claimed).
    glowBehind(e, claim, scene.rewardImage.get());
    text(e, {.parent = &screen,
             .anchor = {0.5f, 0.0f},
             .at = {0, 130},
             .size = {1000, 60},
             .words = "Unclaimed gifts do not pile up: come back often",
             .fontSize = 38,
             .colour = {1, 1, 1, 0.5f},
             .bold = false});

    scene.InsuficientPanel = &nextRewardPanel(e, screen);
}

} // namespace scenes
