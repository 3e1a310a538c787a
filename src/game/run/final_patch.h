#pragma once
// FinalPatch: the end patch's celebration. When the run is won it plays the
// finish effects, in order.
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render/particle_effect.h"

class FinalPatch : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleEffect>> winParticles; ///< may be empty

    void onEnable() override;
    void onDisable() override;
    void GameWin();
};
