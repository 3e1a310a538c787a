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

// Five steps over 860 units make each step 172 wide.
constexpr glm::vec2 kBar{860.0f, 64.0f};
constexpr int kSteps = 5;

// The world behind the canvas only carries the celebration.
engine::ParticleEffect& celebration(engine::Engine& e) {
    GameObject& cam = e.create("RewardedCamera");
    // The tag marks this as the scene's main camera.
    cam.setTag("MainCamera");
    // Set back along z, so that the burst at z 0 lies in front of the camera.
    cam.transform().setPosition({0, 0, -10});
    auto& camera = cam.add<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 9.6f;
    // This colour is the backdrop of the screen. The canvas has no full-screen picture as the
    // other menus do, since one would cover the burst.
    camera.backgroundColor = kNight;

    GameObject& burst = e.create("ps");
    // With an orthographic size of 9.6, a height of 3.2 is a third of the way from the centre to
    // the top edge, which puts the burst around the coin.
    burst.transform().setPosition({0, 3.2f, 0});
    return goldBurst(burst, 2.5f);
}

// The bar of the cycle: a track, the fill, a mark between steps and each step's pay below.
engine::Image& cycleBar(engine::Engine& e, GameObject& screen) {
    // The track is 16 units larger than the fill both ways, which leaves a rim of 8 all round.
    auto& bar =
        rect(e, {.name = "CycleBar", .parent = &screen, .at = {0, -120}, .size = kBar + glm::vec2(16, 16)});
    image(bar, withAlpha(kPill, 0.8f), "RoundedRect", false);
    auto& fill = picture(e, {.name = "Fill", .parent = &bar.gameObject(), .size = kBar, .colour = kGold});
    // The fill keeps its full size and is revealed sideways by fillAmount, from 0 for an empty bar
    // to 1 for a full one.
    fill.fillMethod = platform::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    const float step = kBar.x / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        // The left edge of step i, measured from the middle of the bar: -430 for the first, then
        // -258, -86, 86 and 258.
        const float left = -kBar.x / 2 + step * static_cast<float>(i);
        // The first step starts at the end of the bar and needs no mark, so five steps get four
        // marks.
        if (i > 0)
            picture(e, {.parent = &bar.gameObject(),
                        .at = {left, 0},
                        .size = {6, kBar.y},
                        .colour = kNight,
                        .sprite = "Solid"});
        // Centred under its step, so the first label sits at -344. The sums run 50, 100, 150, 200,
        // 250 and are worked out here, not read from RewadedScene, so a change of pay has to be
        // made in both places.
        text(e, {.parent = &bar.gameObject(),
                 .at = {left + step / 2, -78},
                 .size = {step, 60},
                 .words = std::to_string(50 * (i + 1)),
                 .fontSize = 40,
                 .colour = kGold});
    }
    text(e, {.parent = &screen,
             .at = {0, -30},
             .size = {900, 60},
             .words = "Every video pays more",
             .fontSize = 42,
             .colour = {1, 1, 1, 0.7f},
             .bold = false});
    // The caller gets the fill, not the track, because the fill is the part that moves.
    return fill;
}

} // namespace

// Creates the burst and the component first, then hands the component a pointer to each part it
// changes while the screen is open.
void buildRewardedVideo(engine::Engine& e) {
    engine::ParticleEffect& ps = celebration(e);

    GameObject& screen = canvas(e, "RewardedVideoCanvas");
    auto& scene = e.create("RewadedScene", &screen).add<RewadedScene>();
    scene.ps = &ps;
    // One step of the bar as a fraction, 1 / 5. It is a number of its own and does not follow
    // kSteps.
    scene.amt = 0.2f;

    // ---- header ----
    backButton(e, {.name = "OnBackButtonClick", .parent = &screen, .anchor = {0.0f, 1.0f}, .at = {110, -110}},
               scene, &RewadedScene::OnBackButtonClick);
    auto& coins = coinPill(e, &screen, {1.0f, 1.0f}, {-200, -110});
    // Replaces the name the pill's label was made with.
    coins.gameObject().setName("coinsText");
    scene.coinsText = &coins;
    text(e, {.name = "Title",
             .parent = &screen,
             .anchor = {0.5f, 1.0f},
             .at = {0, -330},
             .size = {1000, 140},
             .words = "Video Coins",
             .fontSize = 110,
             .colour = kGold});
    text(e, {.parent = &screen,
             .anchor = {0.5f, 1.0f},
             .at = {0, -440},
             .size = {1000, 70},
             .words = "Watch a video, collect the coins",
             .fontSize = 46,
             .colour = {0.85f, 0.82f, 1.0f, 0.9f},
             .bold = false});

    // ---- the coin and the bar ----
    auto& glow = picture(e, {.parent = &screen,
                             .at = {0, 310},
                             .size = {640, 640},
                             .colour = {1.0f, 0.75f, 0.2f, 0.35f},
                             .sprite = "SoftDot"});
    // Only the glow gets the effect; the coin made next lies over it at the same spot and stays
    // still.
    glow.gameObject().add<ScaleBtnEffect>().delay = 0.3f;
    coinIcon(e, {.parent = &screen, .at = {0, 310}, .across = 300});
    scene.Fill = &cycleBar(e, screen);

    // ---- watch, or the notice that no video is ready ----
    auto& watch = wholeButton(e, {.name = "OnWatchVideoButtonClick",
                                  .parent = &screen,
                                  .at = {0, -420},
                                  .size = {660, 200},
                                  .caption = "WATCH VIDEO",
                                  .fontSize = 68});
    // wholeButton takes no handler, unlike button, so the click is bound separately.
    watch.onClick.bind(scene, &RewadedScene::OnWatchVideoButtonClick);
    // The button and the notice below share one place, so both start hidden and the component,
    // which holds pointers to both, decides which one to show.
    watch.gameObject().setActive(false);
    scene.RewardedVideoButton = &watch;

    auto& notice = rect(e, {.name = "adNotLoaded", .parent = &screen, .at = {0, -420}, .size = {760, 200}});
    image(notice, kPill, "RoundedRect", false);
    text(e, {.parent = &notice.gameObject(),
             .at = {0, 30},
             .size = {720, 70},
             .words = "No video right now",
             .fontSize = 56});
    text(e, {.parent = &notice.gameObject(),
             .at = {0, -40},
             .size = {720, 60},
             .words = "Try again in a moment",
             .fontSize = 40,
             .colour = {1, 1, 1, 0.6f},
             .bold = false});
    notice.gameObject().setActive(false);
    scene.adNotLoaded = &notice.gameObject();

    // Repeats the five steps and the first sum in words; keep it in line with kSteps and the
    // labels under the bar.
    text(e, {.parent = &screen,
             .anchor = {0.5f, 0.0f},
             .at = {0, 150},
             .size = {900, 60},
             .words = "After five videos the pay starts again at 50",
             .fontSize = 38,
             .colour = {1, 1, 1, 0.45f},
             .bold = false});
}

} // namespace scenes
