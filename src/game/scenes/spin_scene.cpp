// "Spin": the prize wheel. Under the header (back, coins) sit the title and
// the spins left; the wheel fills the middle: eight coloured sectors with
// their prizes, a gold rim with lights, a hub, and a red pointer at the top
// that marks the winning sector. The spin button below shows the spins left,
// or the time to the next free spin once none are. Confetti bursts from
// beside the pointer when the wheel stops. With no spins left the spin button
// opens a panel that offers a spin for a video when one is ready.
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/particle_effect.h"
#include "game/meta/spin_scene.h"
#include "game/meta/spin_wheel.h"
#include "game/scenes/scenes.h"
#include "game/scenes/sprite_art.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::GameObject;
using namespace kit;

// The wheel, in sector order: sector i comes under the pointer at i x 45 degrees.
struct Sector {
    std::int32_t prize;
    PaletteColour color;
};
constexpr Sector kSectors[] = {
    {100, kRed},     {25, kOrange}, {250, kDeepGold},
    {50, kGreen},    {500, kTeal},  {10, {"wheel-blue"}},
    {1000, kViolet}, {75, kPink},
};
constexpr glm::vec2 kWheelAt{0, 20};
constexpr float kWheel = 880.0f; // across, canvas units (the world behind has 100 of them to a unit)

engine::ParticleEffect& confetti(GameObject& o, float coneAngle) {
    auto& fx = o.add<engine::ParticleEffect>();
    fx.duration = 1.5f;
    fx.bursts = {{0.0f, 40}};
    fx.shape = engine::EmitterShape::Cone;
    fx.coneAngle = coneAngle;
    fx.startSpeed = {5.0f, 9.0f};
    fx.startSize = {0.12f, 0.26f};
    fx.startLifetime = {1.0f, 1.6f};
    fx.gravity = {0, -9.0f, 0};
    fx.sprite.shape = platform::SpriteShape::Star;
    fx.useColorOverLifetime = true;
    fx.colorOverLifetime =
        engine::Gradient({{0.0f, {1, 0.95f, 0.6f, 1}}, {0.5f, kGold}, {1.0f, {1, 0.5f, 0.2f, 0}}});
    return fx;
}

// Sparkles over the pointer, and a cannon of stars on each side of it.
engine::ParticleEffect& celebration(engine::Engine& e) {
    GameObject& root = e.create("particle_System");
    root.transform().setPosition({kWheelAt.x / 100, kWheelAt.y / 100 + 5.3f, 0});
    auto& sparkle = confetti(root, 80.0f);
    sparkle.startSpeed = {2.0f, 5.0f};
    sparkle.sprite.shape = platform::SpriteShape::SoftDot;
    sparkle.additive = true;
    for (float side : {-1.0f, 1.0f}) {
        GameObject& cannon = e.create("Confetti", &root);
        cannon.transform().setLocalPosition({side * 3.4f, -1.4f, 0});
        cannon.transform().setLocalEulerAngles({0, 0, side * 18.0f});
        confetti(cannon, 22.0f);
    }
    return sparkle;
}

// A flat button for inside a card: its object is the whole button, so hiding it hides all of it.
engine::Button& flatButton(engine::Engine& e, const char* name, GameObject& parent, glm::vec2 at,
                           glm::vec2 size, Color face, const char* caption) {
    auto& rt = rect(e, {.name = name, .parent = &parent, .at = at, .size = size});
    image(rt, face);
    picture(e, {.parent = &rt.gameObject(),
                .anchor = {0.5f, 1.0f},
                .at = {0, -size.y * 0.27f},
                .size = {size.x - 28, size.y * 0.38f},
                .colour = {1, 1, 1, 0.16f}});
    text(e, {.parent = &rt.gameObject(), .at = {0, 2}, .size = size, .words = caption, .fontSize = 56});
    auto& b = rt.gameObject().add<engine::Button>();
    pressFeedback(rt.gameObject());
    return b;
}

void header(engine::Engine& e, GameObject& screen, SpinScene& scene) {
    backButton(e, {.name = "OnBackButtonClick", .parent = &screen, .anchor = {0.0f, 1.0f}, .at = {110, -120}},
               scene, &SpinScene::OnBackButtonClick);

    // The balance: its label first, as the screen reads it, then the coin.
    picture(e, {.parent = &screen,
                .anchor = {1.0f, 1.0f},
                .at = {-210, -126},
                .size = {348, 104},
                .colour = kShade});
    auto& coins = rect(e, {.name = "coinsParent",
                           .parent = &screen,
                           .anchor = {1.0f, 1.0f},
                           .at = {-210, -120},
                           .size = {340, 96}});
    image(coins, kPill, "RoundedRect", false);
    auto& coinTxt = text(e, {.name = "coinTxt",
                             .parent = &coins.gameObject(),
                             .anchor = {0.0f, 0.5f},
                             .at = {100, 2},
                             .size = {230, 90},
                             .words = "00",
                             .fontSize = 54});
    coinTxt.gameObject().get<engine::RectTransform>()->pivot = {0.0f, 0.5f};
    coinTxt.alignment = platform::TextAlign::Start;
    coinIcon(e, {.parent = &coins.gameObject(), .anchor = {0.0f, 0.5f}, .at = {50, 0}, .across = 80});
    scene.coinsParent = &coins.gameObject();

    // The spins left, between the back button and the balance: the count first, as the screen reads it.
    picture(
        e,
        {.parent = &screen, .anchor = {0.5f, 1.0f}, .at = {-20, -126}, .size = {288, 104}, .colour = kShade});
    auto& spins = rect(e, {.name = "spinsParent",
                           .parent = &screen,
                           .anchor = {0.5f, 1.0f},
                           .at = {-20, -120},
                           .size = {280, 96}});
    image(spins, kPill, "RoundedRect", false);
    text(e, {.name = "spinsTxt",
             .parent = &spins.gameObject(),
             .at = {82, 2},
             .size = {110, 90},
             .words = "5",
             .fontSize = 60,
             .colour = kGold});
    text(
        e,
        {.parent = &spins.gameObject(), .at = {-42, 2}, .size = {180, 90}, .words = "SPINS", .fontSize = 46});
    scene.spinsParent = &spins.gameObject();

    screenTitle(e, screen, "LUCKY SPIN");
}

SpinWheel& wheel(engine::Engine& e, GameObject& screen) {
    std::vector<Color> colors;
    for (const Sector& s : kSectors)
        colors.push_back(s.color);
    art::defineSpinWheel(colors);

    auto& holder = rect(e, {.name = "Wheel", .parent = &screen, .at = kWheelAt, .size = {kWheel, kWheel}});
    GameObject& around = holder.gameObject();
    picture(e, {.parent = &around,
                .at = {0, -24},
                .size = {kWheel + 70, kWheel + 70},
                .colour = kShade,
                .sprite = "Circle"});
    picture(e, {.parent = &around,
                .size = {kWheel + 60, kWheel + 60},
                .colour = shade(kDusk, 0.8f),
                .sprite = "Circle"});
    // Lights around the rim, gold and white in turn.
    const float pi = std::numbers::pi_v<float>;
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * pi / 8.0f;
        const glm::vec2 at{std::sin(a) * (kWheel / 2 + 15), std::cos(a) * (kWheel / 2 + 15)};
        picture(e, {.parent = &around,
                    .at = at,
                    .size = {22, 22},
                    .colour = i % 2 == 0 ? kWhite : kGold,
                    .sprite = "Circle"});
    }

    auto& turning = rect(e, {.name = "spinWheel", .parent = &around, .size = {kWheel, kWheel}});
    image(turning, kWhite, art::kSpinWheelSprite, false);
    auto& spinWheel = turning.gameObject().add<SpinWheel>();
    GameObject& labels = stretch(e, "textsParent", &turning.gameObject()).gameObject();
    const float step = 360.0f / static_cast<float>(std::size(kSectors));
    for (std::size_t i = 0; i < std::size(kSectors); ++i) {
        // Sector i is centred at i steps clockwise from the top; its label reads across it, outward up.
        const float a = static_cast<float>(i) * step;
        const float r = kWheel * 0.33f;
        auto& label = text(e, {.name = "prizeTxt",
                               .parent = &labels,
                               .at = {std::sin(glm::radians(a)) * r, std::cos(glm::radians(a)) * r},
                               .size = {240, 100},
                               .words = "",
                               .fontSize = 68});
        label.gameObject().transform().setLocalEulerAngles({0, 0, -a});
        spinWheel.prize.push_back(kSectors[i].prize);
    }
    spinWheel.textsParent = &labels;
    spinWheel.animationCurves = {engine::TweenType::OutCubic, engine::TweenType::OutQuart,
                                 engine::TweenType::OutQuint, engine::TweenType::OutCirc,
                                 engine::TweenType::OutExpo,  engine::TweenType::InOutSine};

    // The hub does not turn: a gold boss with a star.
    picture(e, {.parent = &around, .at = {0, -6}, .size = {190, 190}, .colour = kShade, .sprite = "Circle"});
    picture(e,
            {.name = "Hub", .parent = &around, .size = {180, 180}, .colour = kDeepGold, .sprite = "Circle"});
    picture(e, {.parent = &around, .size = {150, 150}, .colour = kGold, .sprite = "Circle"});
    picture(e, {.parent = &around,
                .at = {0, 2},
                .size = {96, 96},
                .colour = {1, 0.97f, 0.85f, 1},
                .sprite = "Star"});

    // The pointer: a red pin at the top whose tip dips into the winning sector.
    const float top = kWheel / 2;
    auto& tip = picture(e, {.name = "Pointer",
                            .parent = &around,
                            .at = {0, top + 20},
                            .size = {92, 92},
                            .colour = shade(kRed, 0.75f)});
    tip.gameObject().transform().setLocalEulerAngles({0, 0, 45});
    auto& face = picture(e, {.parent = &around, .at = {0, top + 24}, .size = {80, 80}, .colour = kRed});
    face.gameObject().transform().setLocalEulerAngles({0, 0, 45});
    picture(e,
            {.parent = &around, .at = {0, top + 56}, .size = {104, 104}, .colour = kRed, .sprite = "Circle"});
    picture(e, {.parent = &around, .at = {0, top + 58}, .size = {40, 40}, .sprite = "Circle"});
    return spinWheel;
}

void spinButton(engine::Engine& e, GameObject& screen, SpinScene& scene) {
    auto& b = button(e,
                     {.name = "OnSpinButtonCLick",
                      .parent = &screen,
                      .anchor = {0.5f, 0.0f},
                      .at = {0, 330},
                      .size = {620, 210},
                      .face = kOrange},
                     scene, &SpinScene::OnSpinButtonCLick);
    // The count (or the countdown) is the button's first child, as the screen reads it.
    auto& count = text(e, {.name = "spinButtonTxt",
                           .parent = &b.gameObject(),
                           .at = {0, -30},
                           .size = {600, 120},
                           .words = "5",
                           .fontSize = 84});
    count.gameObject().setSiblingIndex(0);
    text(e, {.parent = &b.gameObject(),
             .at = {0, 56},
             .size = {600, 70},
             .words = "SPIN",
             .fontSize = 52,
             .colour = {1, 0.95f, 0.8f, 1}});
    scene.spinButton = &b;
    text(e, {.parent = &screen,
             .anchor = {0.5f, 0.0f},
             .at = {0, 130},
             .size = {1000, 60},
             .words = "A free spin every 5 minutes, up to 5",
             .fontSize = 40,
             .colour = {1, 1, 1, 0.5f},
             .bold = false});
}

void noSpinsPanel(engine::Engine& e, GameObject& screen, SpinScene& scene) {
    auto& panel = cover(e, "InsuficientPanel", &screen);
    image(panel, kDim, "Solid"); // takes every press, so nothing under the panel is touched
    auto& refs = panel.gameObject().add<InsuficientSpinsUiPanel>();
    GameObject& body = card(e, {.parent = &panel.gameObject(), .at = {0, 40}, .size = {880, 660}});
    text(e, {.parent = &body,
             .at = {0, 220},
             .size = {800, 110},
             .words = "Out of spins",
             .fontSize = 84,
             .colour = kPink});
    auto& message = text(e, {.name = "InsuficientTxt",
                             .parent = &body,
                             .at = {0, 50},
                             .size = {780, 200},
                             .words = "Insufficient spins",
                             .fontSize = 54,
                             .colour = kInk});
    message.wrap = true;
    refs.text = &message;
    refs.watchVideoButton =
        &flatButton(e, "WatchVideoButtonClick", body, {0, -170}, {560, 150}, kGreen, "Watch video");
    refs.watchVideoButton->onClick.bind(scene, &SpinScene::WatchVideoButtonClick);
    auto& close = button(e, {.name = "ClosePanel",
                             .parent = &body,
                             .at = {390, 300},
                             .size = {110, 110},
                             .face = kRed,
                             .caption = "X",
                             .fontSize = 60});
    engine::Ref<GameObject> shown(panel.gameObject());
    close.onClick.bind([shown] {
        if (shown) shown->setActive(false);
    });
    refs.closeButton = &close;
    scene.InsuficientPanel = &refs;
    panel.gameObject().setActive(false);
}

} // namespace

void buildSpin(engine::Engine& e) {
    backdrop(e, "SpinCamera",
             {Glow{{0.0f, 0.6f}, 14.0f, withAlpha(kViolet, 0.35f)},
              Glow{{-4.5f, 7.5f}, 8.0f, withAlpha(kTeal, 0.2f)},
              Glow{{4.5f, -7.0f}, 9.0f, withAlpha(kOrange, 0.2f)}});
    GameObject& screen = canvas(e, "SpinCanvas");
    auto& scene = e.create("SpinScene", &screen).add<SpinScene>();
    header(e, screen, scene);
    SpinWheel& spinWheel = wheel(e, screen);
    spinWheel.particle_System = &celebration(e);
    scene.spinWheel = &spinWheel;
    spinButton(e, screen, scene);
    noSpinsPanel(e, screen, scene);
}

} // namespace scenes
