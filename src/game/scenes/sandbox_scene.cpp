// "Sandbox": a small scene for QA scripts and engine checks. A marker walks
// along z while the pointer is held and counts its steps on a label object.
#include "engine/component.h"
#include "game/scenes/scenes.h"

namespace scenes {
namespace {

class SandboxWalker : public engine::Component {
public:
    float speed = 2.0f;

    void update() override {
        if (!engine().input().getMouseButton(0)) return;
        auto p = transform().position();
        p.z += speed * engine().time().deltaTime;
        transform().setPosition(p);
    }
};

} // namespace

void buildSandbox(engine::Engine& e) {
    auto& walker = e.create("Walker");
    walker.add<SandboxWalker>();
    auto& marker = e.create("Marker", &walker);
    marker.transform().setLocalPosition({0, 1, 0});
    e.create("Crate").transform().setPosition({1, 0, 5});
    e.create("Crate").transform().setPosition({-1, 0, 10});
}

} // namespace scenes
