#include "game/flow/track_progress.h"

#include <algorithm>
#include <string_view>

#include "engine/engine.h"
#include "engine/ui/image.h"

namespace {
constexpr std::string_view kGate = "FinishGate";
} // namespace

// The gate stands in the end patch, the last laid on the track: looked for there first, so a long
// track is not walked for it; anywhere in the scene otherwise.
engine::GameObject* TrackProgress::findGate() const {
    if (const engine::GameObject* t = track.get(); t && t->childCount() > 0) {
        if (engine::GameObject* gate = engine::Engine::findActive(kGate, *t->child(t->childCount() - 1))) return gate;
    }
    return engine().findActive(kGate);
}

void TrackProgress::start() {
    if (player) startZ_ = player->transform().position().z;
}

void TrackProgress::update() {
    if (!player || !fill) return;
    if (!haveFinish_) {
        // The finish gate is laid out with the track as the level starts.
        engine::GameObject* gate = findGate();
        if (!gate) return;
        finishZ_ = gate->transform().position().z;
        haveFinish_ = true;
    }
    const float length = finishZ_ - startZ_;
    const float walked = player->transform().position().z - startZ_;
    fill->fillAmount = length > 0 ? std::clamp(walked / length, 0.0f, 1.0f) : 1.0f;
}
