// "HomeScreen": the main menu. The name of the game at the top, the coin
// balance and the privacy button above it, a colourful ball bouncing around
// the screen behind everything, the big Play button with its loading bar, and
// the four ways into the economy: the spin wheel, the skin shop, the daily
// reward and the video coins.
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_2d.h"
#include "engine/physics2d/rigidbody_2d.h"
#include "engine/render/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/effects/scale_btn_effect.h"
#include "game/effects/scale_effect.h"
#include "game/meta/ball_home.h"
#include "game/meta/ball_skin.h"
#include "game/meta/coin_balance.h"
#include "game/meta/home_screen.h"
#include "game/scenes/house_ad_panel.h"
#include "game/scenes/scenes.h"
#include "game/scenes/settings_kit.h"
#include "game/scenes/skin_catalogue.h"
#include "game/scenes/sprite_art.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

namespace {

using engine::GameObject;
using namespace kit;

// The world behind the menu: 19.2 units tall, 10.8 wide on a portrait screen.
constexpr float kHalfHeight = 9.6f;
// Nine sixteenths of the half height: 9.6 * 9 / 16 = 5.4. It is a fixed number, so the walls built
// from it keep this shape whatever the real screen is.
constexpr float kHalfWidth = 5.4f;

// Sets up the camera and the soft colours behind the menu. The camera takes its size from the same
// kHalfHeight that places the walls, so changing that constant moves the view and the ball's
// bounds together.
void backdrop(engine::Engine& e) {
    GameObject& cam = e.create("HomeCamera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    auto& camera = cam.add<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = kHalfHeight;
    camera.backgroundColor = kNight;

    // Soft glows in the corners.
    struct Glow {
        glm::vec2 at;
        float across;
        Color color;
    };
    // The glows are larger than the corners they sit in, so they run off the screen and show no
    // full circle. The first is centred at x -4.5 and 11 across, so it reaches from -10 to 1 while
    // the view starts at -5.4.
    for (const Glow& g : {Glow{{-4.5f, 6.5f}, 11.0f, {0.42f, 0.25f, 0.8f, 0.45f}},
                          Glow{{5.0f, -5.5f}, 13.0f, {0.95f, 0.4f, 0.35f, 0.22f}},
                          Glow{{4.0f, 3.0f}, 6.0f, {0.2f, 0.6f, 0.9f, 0.18f}}}) {
        GameObject& o = e.create("");
        // With the camera at z -10, depth 2 lies 12 units away and the ball's plane at z 0 lies 10
        // away, which keeps the glows behind the ball.
        o.transform().setPosition({g.at, 2.0f});
        auto& s = o.add<engine::SpriteRenderer>();
        s.sprite.shape = platform::SpriteShape::SoftDot;
        s.size = {g.across, g.across};
        s.color = g.color;
    }
}

// Builds a closed box the size of the view and a ball that bounces inside it without gravity. The
// ball object carries the body, the collider and the rim, while the trail and the skins hang below
// it as children and so travel with it.
void ballInWalls(engine::Engine& e) {
    engine::Physics2D::of(e).setGravity({0, 0});
    const glm::vec2 corners[4] = {
        {-kHalfWidth, -kHalfHeight}, {kHalfWidth, -kHalfHeight}, {kHalfWidth, kHalfHeight}, {-kHalfWidth, kHalfHeight}};
    GameObject& walls = e.create("Walls");
    auto& edge = walls.add<engine::EdgeCollider2D>();
    // The first corner is repeated to close the loop: five points make four sides. Without the
    // last point the left side would be open and the ball could leave through it.
    edge.points = {corners[0], corners[1], corners[2], corners[3], corners[0]};
    // Walls and ball both get bounciness 1 and friction 0, so a bounce should turn the ball
    // without slowing it or dragging on it along the wall. Change one side only and the outcome
    // depends on how the two values are combined.
    edge.bounciness = 1.0f;
    edge.friction = 0.0f;

    GameObject& ball = e.create("BallHome");
    ball.transform().setPosition({-1.5f, 1.0f, 0});
    auto& body = ball.add<engine::Rigidbody2D>();
    body.gravityScale = 0.0f;
    body.linearDamping = 0.03f; // the ball tires a little between its 20 s pushes
    // The skin pictures are children of the ball, so a spinning body would turn them as well. This
    // keeps them upright.
    body.fixedRotation = true;
    // The starting speed is 5, since 3 * 3 + 4 * 4 = 25, and it matches the 5.0 given to BallHome
    // below. Keep the two in step when tuning either.
    body.setVelocity({3.0f, 4.0f});
    auto& shape = ball.add<engine::CircleCollider2D>();
    shape.radius = 0.55f;
    shape.bounciness = 1.0f;
    shape.friction = 0.0f;
    // The ball's own colour, which BallHome changes every 5 s, rims the skin it wears.
    auto& rim = ball.add<engine::SpriteRenderer>();
    rim.sprite.shape = platform::SpriteShape::Circle;
    // The skins are 1.1 across, the same as the collider's diameter of 2 * 0.55, so a rim of 1.22
    // shows 0.06 on each side. Its sorting order of 2 stays below the skins' 3.
    rim.size = {1.22f, 1.22f};
    rim.sortingOrder = 2;
    auto& sound = ball.add<engine::AudioSource>();
    sound.clip = "bounce";
    sound.volume = 0.45f;
    ball.add<BallHome>().veocity = 5.0f;

    // At about 5 units a second, 0.6 s of trail is roughly 3 units long. It starts a little
    // narrower than the ball and tapers to nothing while fading out.
    GameObject& trailObject = e.create("Trail", &ball);
    auto& trail = trailObject.add<engine::TrailRenderer>();
    trail.time = 0.6f;
    trail.startWidth = 0.9f;
    trail.endWidth = 0.0f;
    trail.endColor = {1, 1, 1, 0};
    // The looks of the skins, by index; the one in use is shown.
    GameObject& skin = e.create("", &ball);
    skin.add<BallSkin>();
    for (std::size_t i = 0; i < kSkins.size(); ++i) {
        // One child is made per catalogue entry, in catalogue order, so a look's child index
        // equals its skin index. Anything else created under this object ahead of the loop would
        // shift that match.
        GameObject& lookObject = e.create(kSkins[i].ballName, &skin);
        lookObject.transform().setLocalPosition({0, 0, -0.01f});
        auto& look = lookObject.add<engine::SpriteRenderer>();
        look.sprite = engine::sprites::find(skinSprite(i));
        look.size = {1.1f, 1.1f};
        look.sortingOrder = 3;
    }
}

// Lays out the whole interface on one canvas. The HomeScreen component is made first because the
// buttons bind to its methods and the loading bar is handed to it; the availability badges come
// near the end because they look up finished buttons by name.
void menu(engine::Engine& e) {
    GameObject& screen = canvas(e, "HomeCanvas");
    auto& home = e.create("HomeScreen", &screen).add<HomeScreen>();

    // ---- top: privacy and coins ----
    button(e,
           {.name = "PpButton",
            .parent = &screen,
            .anchor = {0.0f, 1.0f},
            .at = {150, -120},
            .size = {220, 90},
            .face = {0.35f, 0.3f, 0.6f, 1},
            .caption = "Privacy",
            .fontSize = 40},
           home, &HomeScreen::PpButton);
    screen.add<CoinBalance>().coinTxt = &coinPill(e, &screen, {1.0f, 1.0f}, {-210, -120});
    settingsGear(e, {.parent = &screen,
                     .anchor = {0.0f, 1.0f},
                     .at = {340, -120},
                     .size = {110, 90},
                     .panel = &settingsPanel(e)});

    // ---- the name ----
    auto& title = rect(e, {.name = "TitleBlock",
                           .parent = &screen,
                           .anchor = {0.5f, 1.0f},
                           .at = {0, -470},
                           .size = {1000, 340}});
    // Each title word is written twice: a dark copy, then a bright one 10 units higher (62 and 72
    // here, -78 and -68 below), which gives the letters a thick lower edge. Move both copies
    // together.
    text(e, {.parent = &title.gameObject(),
             .at = {0, 62},
             .size = {1000, 160},
             .words = "FORTUNE",
             .fontSize = 156,
             .colour = kDeepGold});
    text(e, {.name = "Title",
             .parent = &title.gameObject(),
             .at = {0, 72},
             .size = {1000, 160},
             .words = "FORTUNE",
             .fontSize = 156,
             .colour = kGold});
    text(e, {.parent = &title.gameObject(),
             .at = {0, -78},
             .size = {1000, 160},
             .words = "STRIDE",
             .fontSize = 156,
             .colour = shade(kViolet, 0.55f)});
    text(e, {.parent = &title.gameObject(),
             .at = {0, -68},
             .size = {1000, 160},
             .words = "STRIDE",
             .fontSize = 156});
    text(e, {.parent = &screen,
             .anchor = {0.5f, 1.0f},
             .at = {0, -700},
             .size = {1000, 70},
             .words = "Walk rich. Finish in bling.",
             .fontSize = 46,
             .colour = {0.85f, 0.82f, 1.0f, 0.9f},
             .bold = false});
    // The effect sits on the block that holds all four title texts, so the copies grow as one and
    // their offset stays in proportion. The tagline belongs to the screen instead and keeps still.
    auto& breathe = title.gameObject().add<ScaleEffect>();
    breathe.time = 1.4f;
    breathe.delyTime = 0.0f;
    breathe.coordinates = {1.04f, 1.04f};
    breathe.easeType = engine::TweenType::InOutSine;
    breathe.loopType = engine::TweenType::PingPong;

    // ---- Play and its loading bar ----
    auto& glow = picture(e, {.parent = &screen,
                             .anchor = {0.5f, 0.0f},
                             .at = {0, 790},
                             .size = {900, 420},
                             .colour = {1.0f, 0.62f, 0.2f, 0.35f},
                             .sprite = "SoftDot"});
    // The glow is a separate object at the button's position, not its parent, so its pulse leaves
    // the button's own size alone. It reaches 130 past the button at each side, as (900 - 640) / 2
    // = 130.
    glow.gameObject().add<ScaleBtnEffect>().delay = 0.6f;
    button(e,
           {.name = "PlayButton",
            .parent = &screen,
            .anchor = {0.5f, 0.0f},
            .at = {0, 790},
            .size = {640, 200},
            .face = kOrange,
            .caption = "PLAY",
            .fontSize = 110},
           home, &HomeScreen::PlayButton);
    picture(e, {.name = "LoadingTrack",
                .parent = &screen,
                .anchor = {0.5f, 0.0f},
                .at = {0, 630},
                .size = {560, 30},
                .colour = {1, 1, 1, 0.14f}});
    // The bar is 8 smaller than its track both ways, 552 by 22 inside 560 by 30, leaving an even
    // border of 4. It starts empty, and HomeScreen receives a pointer to it.
    auto& fill = picture(e, {.name = "fill",
                             .parent = &screen,
                             .anchor = {0.5f, 0.0f},
                             .at = {0, 630},
                             .size = {552, 22},
                             .colour = kGold});
    fill.fillMethod = platform::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    home.fill = &fill;

    // ---- the economy ----
    struct Entry {
        // Becomes the object's name, and availabilityBadge searches for two of these names further
        // down. Rename an entry here and its badge call must change too.
        const char* name;
        const char* caption;
        Color face;
        std::string icon; ///< a picture of what the button opens
        glm::vec2 at;
        void (HomeScreen::*handler)();
    };
    // Runs before the loop below, which uses the icon names as sprites.
    art::defineIcons();
    // A grid of two by two: centres 510 apart with buttons 470 wide leave a gap of 40, and rows
    // 180 apart with buttons 150 high leave 30.
    const Entry entries[] = {
        {"PlaySpinButtonClick", "Spin", kTeal, art::kWheelIcon, {-255, 440}, &HomeScreen::PlaySpinButtonClick},
        {"PlaySkinsButtonClick", "Skins", kPink, skinSprite(2), {255, 440}, &HomeScreen::PlaySkinsButtonClick},
        {"OpenDailyReward", "Daily Reward", kGreen, art::kGiftIcon, {-255, 260}, &HomeScreen::OpenDailyReward},
        {"OpenRewardedVideo", "Video Coins", kViolet, art::kVideoCoinIcon, {255, 260}, &HomeScreen::OpenRewardedVideo},
    };
    for (const Entry& m : entries) {
        auto& b = button(e,
                         {.name = m.name,
                          .parent = &screen,
                          .anchor = {0.5f, 0.0f},
                          .at = m.at,
                          .size = {470, 150},
                          .face = m.face},
                         home, m.handler);
        // The icon covers 30 to 126 from the button's left edge, and the label runs from 140 to
        // 460 of 470. That is why the caption is a separate text and not the button's own.
        GameObject& face = b.gameObject();
        picture(e,
                {.parent = &face, .anchor = {0.0f, 0.5f}, .at = {78, 0}, .size = {96, 96}, .sprite = m.icon});
        auto& label = text(e, {.parent = &face,
                               .anchor = {0.0f, 0.5f},
                               .at = {140, 2},
                               .size = {320, 120},
                               .words = m.caption,
                               .fontSize = 46});
        // Moves the pivot to the left edge, so x 140 is where the label starts. With a centred
        // pivot the same box would begin at 140 - 160 = -20, under the icon.
        label.gameObject().get<engine::RectTransform>()->pivot = {0.0f, 0.5f};
        label.alignment = platform::TextAlign::Start;
    }

    text(e, {.parent = &screen,
             .anchor = {0.5f, 0.0f},
             .at = {0, 110},
             .size = {800, 50},
             .words = "Hold to walk  -  steer for the riches",
             .fontSize = 36,
             .colour = {1, 1, 1, 0.45f},
             .bold = false});

    // What waits for the player, and another game of ours over everything.
    availabilityBadge(e, screen, "PlaySpinButtonClick", "spins");
    availabilityBadge(e, screen, "OpenDailyReward", "AvilableDailyReward");
    // The panel makes its own canvas and starts hidden, so nothing here has to hold on to the
    // returned downloader.
    houseAdPanel(e, true);
}

} // namespace

// The three steps share only the engine and the size constants; references between objects are
// made inside each step.
void buildHomeScreen(engine::Engine& e) {
    backdrop(e);
    ballInWalls(e);
    menu(e);
}

} // namespace scenes
