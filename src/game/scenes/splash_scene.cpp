// The first scene: the game's title while the services start. A gold coin
// over the name, the tagline and a bar filling over the five seconds until
// the home screen takes over.
#include "game/effects/scale_effect.h"
#include "game/meta/splash.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

namespace {

void splashScreen(engine::Engine& e) {
    using namespace kit;
    engine::GameObject& screen = canvas(e, "SplashCanvas");
    screen.add<Splash>();
    image(cover(e, "Background", &screen), kNight, "Solid");
    picture(e, "", &screen, {0.1f, 0.85f}, {0, 0}, {900, 900}, {0.35f, 0.22f, 0.7f, 0.35f}, "SoftDot");
    picture(e, "", &screen, {0.95f, 0.2f}, {0, 0}, {1100, 1100}, {0.95f, 0.45f, 0.3f, 0.18f}, "SoftDot");

    picture(e, "", &screen, {0.5f, 0.5f}, {0, 330}, {520, 520}, {1.0f, 0.8f, 0.3f, 0.35f}, "SoftDot");
    engine::GameObject& coin = coinIcon(e, &screen, {0.5f, 0.5f}, {0, 330}, 300);
    auto& breathe = coin.add<ScaleEffect>();
    breathe.time = 0.9f;
    breathe.delyTime = 0.0f;
    breathe.coordinates = {1.08f, 1.08f};
    breathe.easeType = engine::TweenType::InOutSine;
    breathe.loopType = engine::TweenType::PingPong;

    text(e, "", &screen, {0.5f, 0.5f}, {0, 18}, {1000, 150}, "FORTUNE", 150, kDeepGold);
    text(e, "Title", &screen, {0.5f, 0.5f}, {0, 28}, {1000, 150}, "FORTUNE", 150, kGold);
    text(e, "", &screen, {0.5f, 0.5f}, {0, -112}, {1000, 150}, "STRIDE", 150, shade(kViolet, 0.6f));
    text(e, "", &screen, {0.5f, 0.5f}, {0, -102}, {1000, 150}, "STRIDE", 150, kWhite);
    text(e, "", &screen, {0.5f, 0.5f}, {0, -240}, {1000, 70}, "Walk rich. Finish in bling.", 48,
         {0.85f, 0.82f, 1.0f, 1}, false);

    picture(e, "", &screen, {0.5f, 0.0f}, {0, 300}, {640, 34}, {1, 1, 1, 0.12f});
    auto& bar = rect(e, "LoadingBar", &screen, {0.5f, 0.0f}, {-316, 300}, {632, 26}, {0.0f, 0.5f});
    image(bar, kGold, "RoundedRect", false);
    bar.gameObject().transform().setLocalScale({0.03f, 1, 1});
    auto& grow = bar.gameObject().add<ScaleEffect>();
    grow.time = 4.8f;
    grow.delyTime = 0.0f;
    grow.coordinates = {1.0f, 1.0f};
    text(e, "", &screen, {0.5f, 0.0f}, {0, 220}, {800, 60}, "Loading...", 40, {1, 1, 1, 0.6f}, false);
}

} // namespace

void buildSplash(engine::Engine& e) {
    splashScreen(e);
    buildAdObject(e);
    buildNotificationObject(e);
}

} // namespace scenes
