#include "game/run/floating_points.h"

#include <string>

#include "engine/engine.h"
#include "engine/ui/text_label.h"

void FloatingPoints::show(int amount) {
    if (poolSize <= 0) return;
    if (pops_.size() < static_cast<std::size_t>(poolSize)) {
        engine::GameObject& o = engine().create("", &gameObject());
        auto& label = o.add<engine::TextLabel>();
        label.bold = true;
        pops_.push_back({&o, 0.0f});
        next_ = pops_.size() - 1;
    } else {
        next_ = (next_ + 1) % pops_.size();
    }
    Pop& pop = pops_[next_];
    engine::GameObject* o = pop.label.get();
    if (!o) return;
    auto* label = o->get<engine::TextLabel>();
    label->text = (amount >= 0 ? "+" : "") + std::to_string(amount);
    label->color = amount >= 0 ? gain : loss;
    label->worldLineHeight = lineHeight;
    o->transform().setLocalPosition(offset);
    o->setActive(true);
    pop.age = 0;
}

void FloatingPoints::update() {
    const float dt = engine().time().deltaTime;
    for (Pop& pop : pops_) {
        engine::GameObject* o = pop.label.get();
        if (!o || !o->activeSelf()) continue;
        pop.age += dt;
        const float t = seconds > 0 ? pop.age / seconds : 1.0f;
        if (t >= 1.0f) {
            o->setActive(false);
            continue;
        }
        o->transform().setLocalPosition(offset + glm::vec3(0, rise * t, 0));
        auto* label = o->get<engine::TextLabel>();
        const platform::Color base = label->text.rfind('+', 0) == 0 ? gain : loss;
        label->color = {base.r, base.g, base.b, base.a * (t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f)};
    }
}
