// "RewardedVideo": coins for watched videos. Under the header (back, coin
// balance) a big coin glows above the bar of the cycle, whose five steps are
// marked with what each video pays; below it the Watch button while a video
// is ready, or a notice that none is. A paid video bursts in gold stars
// around the coin.
#include <string>

#include "engine/render/camera.h"
#include "game/effects/scale_btn_effect.h"
#include "game/meta/rewaded_scene.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::GameObject;
using namespace kit;

constexpr glm::vec2 kBar{860.0f, 64.0f};
constexpr int kSteps = 5;

// The world behind the canvas only carries the celebration.
engine::ParticleEffect& celebration(engine::Engine& e) {
    GameObject& cam = e.create("RewardedCamera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    auto& camera = cam.add<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 9.6f;
    camera.backgroundColor = kNight;

    GameObject& burst = e.create("ps");
    burst.transform().setPosition({0, 3.2f, 0});
    return goldBurst(burst, 2.5f);
}

// The bar of the cycle: a track, the fill, a mark between steps and each step's pay below.
engine::Image& cycleBar(engine::Engine& e, GameObject& screen) {
    auto& bar = rect(e, "CycleBar", &screen, {0.5f, 0.5f}, {0, -120}, kBar + glm::vec2(16, 16));
    image(bar, {0.05f, 0.04f, 0.14f, 0.8f}, "RoundedRect", false);
    auto& fill = picture(e, "Fill", &bar.gameObject(), {0.5f, 0.5f}, {0, 0}, kBar, kGold);
    fill.fillMethod = platform::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    const float step = kBar.x / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        const float left = -kBar.x / 2 + step * static_cast<float>(i);
        if (i > 0) picture(e, "", &bar.gameObject(), {0.5f, 0.5f}, {left, 0}, {6, kBar.y}, kNight, "Solid");
        text(e, "", &bar.gameObject(), {0.5f, 0.5f}, {left + step / 2, -78}, {step, 60}, std::to_string(50 * (i + 1)), 40,
             kGold);
    }
    text(e, "", &screen, {0.5f, 0.5f}, {0, -30}, {900, 60}, "Every video pays more", 42, {1, 1, 1, 0.7f}, false);
    return fill;
}

} // namespace

void buildRewardedVideo(engine::Engine& e) {
    engine::ParticleEffect& ps = celebration(e);

    GameObject& screen = canvas(e, "RewardedVideoCanvas");
    auto& scene = e.create("RewadedScene", &screen).add<RewadedScene>();
    scene.ps = &ps;
    scene.amt = 0.2f;

    // ---- header ----
    button(e, "OnBackButtonClick", &screen, {0.0f, 1.0f}, {110, -110}, {130, 116}, kViolet, "<", 80, scene,
           &RewadedScene::OnBackButtonClick);
    auto& coins = coinPill(e, &screen, {1.0f, 1.0f}, {-200, -110});
    coins.gameObject().setName("coinsText");
    scene.coinsText = &coins;
    text(e, "Title", &screen, {0.5f, 1.0f}, {0, -330}, {1000, 140}, "Video Coins", 110, kGold);
    text(e, "", &screen, {0.5f, 1.0f}, {0, -440}, {1000, 70}, "Watch a video, collect the coins", 46,
         {0.85f, 0.82f, 1.0f, 0.9f}, false);

    // ---- the coin and the bar ----
    auto& glow = picture(e, "", &screen, {0.5f, 0.5f}, {0, 310}, {640, 640}, {1.0f, 0.75f, 0.2f, 0.35f}, "SoftDot");
    glow.gameObject().add<ScaleBtnEffect>().delay = 0.3f;
    coinIcon(e, &screen, {0.5f, 0.5f}, {0, 310}, 300);
    scene.Fill = &cycleBar(e, screen);

    // ---- watch, or the notice that no video is ready ----
    auto& watch = wholeButton(e, "OnWatchVideoButtonClick", &screen, {0.5f, 0.5f}, {0, -420}, {660, 200}, kGreen,
                              "WATCH VIDEO", 68);
    watch.onClick.bind(scene, &RewadedScene::OnWatchVideoButtonClick);
    watch.gameObject().setActive(false);
    scene.RewardedVideoButton = &watch;

    auto& notice = rect(e, "adNotLoaded", &screen, {0.5f, 0.5f}, {0, -420}, {760, 200});
    image(notice, {0.05f, 0.04f, 0.14f, 0.78f}, "RoundedRect", false);
    text(e, "", &notice.gameObject(), {0.5f, 0.5f}, {0, 30}, {720, 70}, "No video right now", 56, kWhite);
    text(e, "", &notice.gameObject(), {0.5f, 0.5f}, {0, -40}, {720, 60}, "Try again in a moment", 40,
         {1, 1, 1, 0.6f}, false);
    notice.gameObject().setActive(false);
    scene.adNotLoaded = &notice.gameObject();

    text(e, "", &screen, {0.5f, 0.0f}, {0, 150}, {900, 60}, "After five videos the pay starts again at 50", 38,
         {1, 1, 1, 0.45f}, false);
}

} // namespace scenes
