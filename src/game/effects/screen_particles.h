#pragma once
// ScreenParticles: shows the particle effect of its object on the interface
// instead of in the world. World particles draw under every canvas, so a
// celebration of a panel would play behind the panel's dim; on the interface
// it draws in the canvas's order, over whatever comes before it there.
//
// The effect stays disabled, so the world never draws it: this component moves
// it on each frame and lays out each live particle as one of the images of
// `pool` (children of the object, hidden while unused), `unit` canvas units to
// one of the effect's world units, around the object's own place.
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/image.h"

class ScreenParticles : public engine::Component {
public:
    engine::Ref<engine::ParticleEffect> effect;
    std::vector<engine::Ref<engine::Image>> pool; ///< one image a particle shown at once
    float unit = 100.0f;

    void awake() override;
    void update() override;

private:
    platform::ParticleBatch batch_;
};
