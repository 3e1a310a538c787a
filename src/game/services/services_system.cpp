#include "game/services/services_system.h"

#include <utility>

#include "engine/engine.h"
#include "engine/render/audio_source.h"
#include "engine/render/render_system.h"

ServicesSystem::ServicesSystem(engine::Engine& engine, Parts parts) : engine_(engine), parts_(std::move(parts)) {
    auto& render = engine::RenderSystem::of(engine_);
    if (parts_.ads) render.addOverlayPainter(parts_.ads.get());
    if (parts_.review) render.addOverlayPainter(parts_.review.get());
}

// The render system was added before this one (by the constructor above), so it
// is gone before this one goes and holds no painter of ours any more.
ServicesSystem::~ServicesSystem() = default;

ServicesSystem* ServicesSystem::of(engine::Engine& engine) { return engine.system<ServicesSystem>(); }

std::optional<std::string> ServicesSystem::covering() const {
    if (parts_.ads && parts_.ads->isShowing()) return std::string("the ad");
    if (parts_.review && parts_.review->isShowing()) return std::string("the review prompt");
    return std::nullopt;
}

void ServicesSystem::tick(float realDt) {
    if (parts_.http) parts_.http->poll();
    if (parts_.ads) parts_.ads->update(realDt);
    if (parts_.review) parts_.review->update(realDt);
}

void ServicesSystem::preUpdate() { tick(engine_.time().unscaledDeltaTime); }

void ServicesSystem::duckMusic(bool duck) {
    if (duck == ducked_) return;
    ducked_ = duck;
    auto* audio = engine_.system<engine::AudioSystem>();
    if (!audio) return;
    audio->setDucked(duck);
    audio->playEffect("whoosh", 0.6f); // the ad comes in and goes
}

void ServicesSystem::render() {
    // An ad or prompt opened during this frame pauses the game from the next one; the music steps back under an ad.
    if (covering()) {
        engine_.setSuspended(true);
        duckMusic(parts_.ads && parts_.ads->isShowing());
    }
}

void ServicesSystem::suspendedFrame(float realDt) {
    const engine::Input& in = engine_.input();
    // A cover answers only presses that began on it: a finger still down from the game when the ad or
    // prompt opened must not rate the game or close the ad when it lifts.
    if (in.getMouseButtonDown(0)) pressOnCover_ = true;
    if (in.getMouseButtonUp(0) && std::exchange(pressOnCover_, false)) {
        // The engine's pointer has its origin at the bottom left; the overlays draw from the top left.
        const glm::vec2 p = in.mousePosition();
        const float y = static_cast<float>(in.screenHeight()) - p.y;
        if (!(parts_.ads && parts_.ads->click(p.x, y)) && parts_.review) parts_.review->click(p.x, y);
    }
    tick(realDt);
    if (!covering()) {
        engine_.setSuspended(false);
        pressOnCover_ = false;
        duckMusic(false);
    }
}

std::optional<std::string> ServicesSystem::coverAt(glm::vec2) { return covering(); }
