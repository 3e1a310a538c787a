/*
 * Each call to show sets up one label, and update moves and fades the active ones until their time
 * is up, then hides them for reuse.
 */
#include "game/run/floating_points.h"

#include <string>

#include "engine/engine.h"
#include "engine/ui/text_label.h"

void FloatingPoints::show(int amount) {
    if (poolSize <= 0) return;
    // The pool grows by one label per call until it is full, even if earlier labels are already
    // hidden. After that the index wraps: with 6 labels, slot 5 is followed by slot 0.
    if (pops_.size() < static_cast<std::size_t>(poolSize)) {
        engine::GameObject& o = engine().create("", &gameObject());
        auto& label = o.add<engine::TextLabel>();
        label.bold = true;
        pops_.push_back({&label, 0.0f});
        next_ = pops_.size() - 1;
    } else {
        next_ = (next_ + 1) % pops_.size();
    }
    Pop& pop = pops_[next_];
    engine::TextLabel* label = pop.label.get();
    if (!label) return;
    engine::GameObject* o = &label->gameObject();
    label->text = (amount >= 0 ? "+" : "") + std::to_string(amount);
    label->color = amount >= 0 ? gain : loss;
    label->worldLineHeight = lineHeight;
    o->transform().setLocalPosition(offset);
    o->setActive(true);
    pop.age = 0;
    pop.gain = amount >= 0;
}

void FloatingPoints::update() {
    const float dt = engine().time().deltaTime;
    for (Pop& pop : pops_) {
        engine::TextLabel* label = pop.label.get();
        if (!label) continue;
        engine::GameObject* o = &label->gameObject();
        if (!o->activeSelf()) continue;
        pop.age += dt;
        // A duration of zero or less counts as finished, which avoids dividing by zero.
        const float t = seconds > 0 ? pop.age / seconds : 1.0f;
        if (t >= 1.0f) {
            o->setActive(false);
            continue;
        }
        o->transform().setLocalPosition(offset + glm::vec3(0, rise * t, 0));
        const platform::Color base = pop.gain ? gain : loss;
        // Opacity stays full for the first 60% of the time, then falls evenly: at t = 0.8 it is 1
        // - 0.2 / 0.4, half the base alpha.
        label->color = {base.r, base.g, base.b, base.a * (t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f)};
    }
}
