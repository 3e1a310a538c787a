/*
 * Steps a particle effect by hand each frame and copies its particles onto a fixed pool of
 * interface images. update() simulates, refills batch_, then pairs particles with images in order;
 * particles beyond the usable images are not shown.
 */
#include "game/effects/screen_particles.h"

#include <glm/gtc/constants.hpp>

#include "engine/engine.h"
#include "engine/ui/rect_transform.h"

void ScreenParticles::awake() {
    if (effect) effect->setEnabled(false);
}

void ScreenParticles::update() {
    if (!effect) return;
    effect->simulate(engine().time().deltaTime);
    batch_.particles.clear();
    effect->appendTo(batch_);
    // Particles are born at the effect's place in the world; on screen they fly from this object's.
    const glm::vec3 origin = effect->transform().position();
    // Counts particles, not pool slots, so a missing image does not use one up.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        engine::Image* image = pool[i].get();
        if (!image) continue;
        engine::GameObject& o = image->gameObject();
        // The particles have run out, so the remaining images are hidden: with 3 particles and 5
        // images, the last two.
        if (shown >= batch_.particles.size()) {
            if (o.activeSelf()) o.setActive(false);
            continue;
        }
        const platform::Particle& p = batch_.particles[shown++];
        if (auto* rt = o.get<engine::RectTransform>()) {
            // With unit at 100, a particle 0.5 world units to the right of the origin lands at
            // anchored x 50.
            const glm::vec3 at = (p.position - origin) * unit;
            rt->anchoredPosition = {at.x, at.y, 0.0f};
            rt->size = {p.size * unit, p.size * unit};
        }
        o.transform().setLocalEulerAngles({0, 0, glm::degrees(p.rotation)});
        image->color = p.color;
        if (!o.activeSelf()) o.setActive(true);
    }
}
