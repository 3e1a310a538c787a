#include "game/flow/track_progress.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/image.h"

void TrackProgress::start() {
    if (player) startZ_ = player->transform().position().z;
}

void TrackProgress::update() {
    if (!player || !fill) return;
    if (!haveFinish_) {
        // The finish gate is laid out with the track as the level starts.
        engine::GameObject* gate = engine().findActive("FinishGate");
        if (!gate) return;
        finishZ_ = gate->transform().position().z;
        haveFinish_ = true;
    }
    const float length = finishZ_ - startZ_;
    const float walked = player->transform().position().z - startZ_;
    fill->fillAmount = length > 0 ? std::clamp(walked / length, 0.0f, 1.0f) : 1.0f;
}
