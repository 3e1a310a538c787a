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
    auto& holder = rect(e, "rewardImage", &screen, {0.5f, 0.5f}, kGiftAt, {420, 420});
    GameObject& g = holder.gameObject();
    picture(e, "", &g, {0.5f, 0.5f}, {0, -150}, {380, 60}, kShade, "Circle");
    picture(e, "", &g, {0.5f, 0.5f}, {0, -50}, {320, 240}, shade(kPink, 0.8f));
    picture(e, "", &g, {0.5f, 0.5f}, {0, 80}, {370, 90}, kPink);
    picture(e, "", &g, {0.5f, 0.5f}, {0, -50}, {62, 240}, kGold);
    picture(e, "", &g, {0.5f, 0.5f}, {0, 80}, {66, 90}, kGold);
    picture(e, "", &g, {0.5f, 0.5f}, {-62, 160}, {120, 90}, kGold, "Circle");
    picture(e, "", &g, {0.5f, 0.5f}, {62, 160}, {120, 90}, kGold, "Circle");
    picture(e, "", &g, {0.5f, 0.5f}, {0, 150}, {60, 60}, kDeepGold, "Circle");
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
    auto& body = rect(e, "PanelBody", &panel.gameObject(), {0.5f, 0.5f}, {0, 40}, {860, 560});
    image(body, kPanel);
    auto& message = text(e, "InsuficientTxt", &body.gameObject(), {0.5f, 0.5f}, {0, -10}, {780, 220},
                         "Next Reward Available In ", 58, kInk);
    message.wrap = true;
    text(e, "", &body.gameObject(), {0.5f, 0.5f}, {0, 170}, {780, 110}, "Come back soon", 80, kGreen);
    auto& close =
        button(e, "ClosePanel", &body.gameObject(), {0.5f, 0.5f}, {0, -190}, {360, 130}, kViolet, "OK", 60);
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
             {Glow{kGiftAt / 100.0f, 10.0f, {1.0f, 0.78f, 0.16f, 0.3f}},
              Glow{{-4.5f, -6.0f}, 9.0f, {0.26f, 0.78f, 0.38f, 0.18f}},
              Glow{{4.5f, 7.0f}, 8.0f, {0.93f, 0.33f, 0.58f, 0.18f}}});
    GameObject& screen = canvas(e, "DailyRewardCanvas");
    auto& scene = e.create("DailyRewardScene", &screen).add<DailyRewardScene>();

    // ---- header ----
    button(e, "OnBackButtonClick", &screen, {0.0f, 1.0f}, {110, -120}, {130, 116}, kViolet, "<", 80, scene,
           &DailyRewardScene::OnBackButtonClick);
    scene.coinTxt = &coinPill(e, &screen, {1.0f, 1.0f}, {-210, -120});
    text(e, "", &screen, {0.5f, 1.0f}, {0, -310}, {1000, 150}, "DAILY GIFT", 124, kDeepGold);
    text(e, "Title", &screen, {0.5f, 1.0f}, {0, -300}, {1000, 150}, "DAILY GIFT", 124, kGold);
    text(e, "", &screen, {0.5f, 1.0f}, {0, -420}, {1000, 70}, "A new gift every 4 hours", 46,
         {0.85f, 0.82f, 1.0f, 0.9f}, false);

    // ---- the gift and its amount ----
    scene.rewardImage = &gift(e, screen);
    scene.ps = &coinBurst(e);
    auto& amount = rect(e, "RewardPill", &screen, {0.5f, 0.5f}, {0, -130}, {420, 130});
    image(amount, {0.05f, 0.04f, 0.14f, 0.78f}, "RoundedRect", false);
    coinIcon(e, &amount.gameObject(), {0.0f, 0.5f}, {70, 0}, 100);
    auto& rvtxt = text(e, "rvtxt", &amount.gameObject(), {0.5f, 0.5f}, {50, 2}, {300, 120}, "50", 84, kGold);
    scene.rvtxt = &rvtxt;

    // ---- claim ----
    auto& claim = button(e, "onClamButtonClick", &screen, {0.5f, 0.0f}, {0, 520}, {620, 190}, kGreen, "", 0,
                         scene, &DailyRewardScene::onClamButtonClick);
    // The label is the button's first child, as the screen reads it.
    text(e, "claimTxt", &claim.gameObject(), {0.5f, 0.5f}, {0, 2}, {600, 170}, "CLAIM", 92, kWhite)
        .gameObject()
        .setSiblingIndex(0);
    scene.claimButton = &claim;
    // A gold glow breathes behind CLAIM while a gift waits (the gift is hidden once claimed).
    glowBehind(e, claim, scene.rewardImage.get());
    text(e, "", &screen, {0.5f, 0.0f}, {0, 130}, {1000, 60},
         "Unclaimed gifts do not pile up: come back often", 38, {1, 1, 1, 0.5f}, false);

    scene.InsuficientPanel = &nextRewardPanel(e, screen);
}

} // namespace scenes
