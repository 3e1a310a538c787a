#include "game/content/part_builder.h"

#include "engine/render/mesh_renderer.h"
#include "engine/ui/text_label.h"
#include "platform/log.h"

namespace content {

namespace {

void tagDetail(engine::GameObject& look, engine::MeshRenderer::Detail detail, float farFrom) {
    if (auto* m = look.get<engine::MeshRenderer>()) {
        m->detail = detail;
        m->farFrom = farFrom;
    }
    for (std::size_t i = 0; i < look.childCount(); ++i) tagDetail(*look.child(i), detail, farFrom);
}

} // namespace

// The far look's parts go beside the near look's children (no group of their own: a track has thousands of them).
void buildFar(engine::Engine& e, engine::GameObject& near, const FarLook& far) {
    const float farFrom = far.size / far.pixels;
    tagDetail(near, engine::MeshRenderer::Detail::Near, farFrom);
    const std::size_t first = near.childCount();
    build(e, near, far.look);
    for (std::size_t i = first; i < near.childCount(); ++i) tagDetail(*near.child(i), engine::MeshRenderer::Detail::Far, farFrom);
}

engine::GameObject& build(engine::Engine& e, engine::GameObject& parent, const Part& part, glm::vec3 offset) {
    if (!part.into.empty()) {
        engine::GameObject* into = parent.find(part.into);
        if (!into) {
            platform::log::error("no \"", part.into, "\" under \"", parent.name(),
                                 "\" for a look's parts to go into");
            return parent;
        }
        build(e, *into, part.parts);
        return *into;
    }
    engine::GameObject& o = buildTop(e, parent, part, offset);
    buildBelow(e, o, part);
    return o;
}

engine::GameObject& buildTop(engine::Engine& e, engine::GameObject& parent, const Part& part, glm::vec3 offset) {
    engine::GameObject& o = e.create(part.name, &parent);
    o.transform().setLocalPosition(part.at + offset);
    if (part.scale) o.transform().setLocalScale(*part.scale);
    if (part.turn != glm::vec3(0.0f)) o.transform().setLocalEulerAngles(part.turn);
    if (part.mesh) {
        auto& mesh = o.add<engine::MeshRenderer>(*part.mesh, part.colour);
        mesh.unlit = part.unlit;
        mesh.castShadows = part.shadows;
    }
    if (part.text) {
        auto& label = o.add<engine::TextLabel>();
        label.text = part.text->words;
        label.color = part.text->colour;
        label.bold = part.text->bold;
        label.worldLineHeight = part.text->height;
    }
    return o;
}

void buildBelow(engine::Engine& e, engine::GameObject& top, const Part& part) {
    build(e, top, part.parts);
    if (part.far) buildFar(e, top, *part.far);
}

void build(engine::Engine& e, engine::GameObject& parent, const Look& look, glm::vec3 offset) {
    for (const Part& part : look)
        build(e, parent, part, offset);
}

} // namespace content
