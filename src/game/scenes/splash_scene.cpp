// The first scene: the game's title while the services start. A gold coin
// over the name, the tagline and a bar filling over the five seconds until
// the home screen takes over.
#include "game/effects/scale_effect.h"
#include "game/meta/splash.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

namespace {

// Objects are made from back to front: the plain night cover first, then the soft glows, the coin,
// the two words and the bar. Keep that order when adding something, since the glows and shadow
// copies are meant to lie behind what follows them.
void splashScreen(engine::Engine& e) {
    using namespace kit;
    engine::GameObject& screen = canvas(e, "SplashCanvas");
    screen.add<Splash>();
    image(cover(e, "Background", &screen), kNight, "Solid");
    picture(e, {.parent = &screen,
                .anchor = {0.1f, 0.85f},
                .size = {900, 900},
                .colour = {0.35f, 0.22f, 0.7f, 0.35f},
                .sprite = "SoftDot"});
    picture(e, {.parent = &screen,
                .anchor = {0.95f, 0.2f},
                .size = {1100, 1100},
                .colour = {0.95f, 0.45f, 0.3f, 0.18f},
                .sprite = "SoftDot"});

    // A glow centred on the same point as the coin, 520 across against the coin's 300, so about
    // 110 units of light show all round it.
    picture(e, {.parent = &screen,
                .at = {0, 330},
                .size = {520, 520},
                .colour = {1.0f, 0.8f, 0.3f, 0.35f},
                .sprite = "SoftDot"});
    engine::GameObject& coin = coinIcon(e, {.parent = &screen, .at = {0, 330}, .across = 300});
    // The coin swells to 1.08 of its size and back, about 0.9 seconds each way, with no delay
    // before the first swell.
    auto& breathe = coin.add<ScaleEffect>();
    breathe.time = 0.9f;
    breathe.delyTime = 0.0f;
    breathe.coordinates = {1.08f, 1.08f};
    breathe.easeType = engine::TweenType::InOutSine;
    breathe.loopType = engine::TweenType::PingPong;

    // Each word is written twice. This darker copy sits 10 units lower (18 against 28) and comes
    // first, so it reads as a raised edge under the bright one. Change the text, size or position
    // of both together.
    text(e, {.parent = &screen,
             .at = {0, 18},
             .size = {1000, 150},
             .words = "FORTUNE",
             .fontSize = 150,
             .colour = kDeepGold});
    text(e, {.name = "Title",
             .parent = &screen,
             .at = {0, 28},
             .size = {1000, 150},
             .words = "FORTUNE",
             .fontSize = 150,
             .colour = kGold});
    text(e, {.parent = &screen,
             .at = {0, -112},
             .size = {1000, 150},
             .words = "STRIDE",
             .fontSize = 150,
             .colour = shade(kViolet, 0.6f)});
    text(e, {.parent = &screen, .at = {0, -102}, .size = {1000, 150}, .words = "STRIDE", .fontSize = 150});
    text(e, {.parent = &screen,
             .at = {0, -240},
             .size = {1000, 70},
             .words = "Walk rich. Finish in bling.",
             .colour = {0.85f, 0.82f, 1.0f, 1},
             .bold = false});

    picture(e, {.parent = &screen,
                .anchor = {0.5f, 0.0f},
                .at = {0, 300},
                .size = {640, 34},
                .colour = {1, 1, 1, 0.12f}});
    // The pivot is the middle of the left edge, so scaling in x grows the bar to the right only.
    // The track spans -320 to 320 and the bar starts at -316 with a width of 632, which leaves a
    // margin of 4 units on every side.
    auto& bar = rect(e, {.name = "LoadingBar",
                         .parent = &screen,
                         .anchor = {0.5f, 0.0f},
                         .at = {-316, 300},
                         .size = {632, 26},
                         .pivot = {0.0f, 0.5f}});
    image(bar, kGold, "RoundedRect", false);
    // Starts as a sliver, 632 x 0.03 or about 19 units wide, rather than from nothing.
    bar.gameObject().transform().setLocalScale({0.03f, 1, 1});
    // The fill runs on time alone and does not measure any loading; 4.8 seconds lets it finish
    // just before the screen changes.
    auto& grow = bar.gameObject().add<ScaleEffect>();
    grow.time = 4.8f;
    grow.delyTime = 0.0f;
    grow.coordinates = {1.0f, 1.0f};
    text(e, {.parent = &screen,
             .anchor = {0.5f, 0.0f},
             .at = {0, 220},
             .size = {800, 60},
             .words = "Loading...",
             .fontSize = 40,
             .colour = {1, 1, 1, 0.6f},
             .bold = false});
}

} // namespace

void buildSplash(engine::Engine& e) {
    splashScreen(e);
    buildAdObject(e);
    buildNotificationObject(e);
}

} // namespace scenes
