/*
 * Turns the parts of a look into child objects, or into entries of the parent's mesh group when a
 * part is a bare mesh. The look overload of build() hands each part to the part overload, which
 * fills an existing child, folds the part, or goes through buildTop() and buildBelow() and so back
 * to the look overload. A far look is built last, because buildFar() tells near meshes from far
 * ones by what was there before it started.
 */
#include "game/content/part_builder.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text_label.h"
#include "platform/log.h"

namespace content {

namespace {

using Detail = engine::MeshLook::Detail;

void tag(engine::MeshLook& look, Detail detail, float farFrom) {
    look.detail = detail;
    look.farFrom = farFrom;
}

/// Tags the meshes of `look` and below it, and of its group's parts from `firstPart` on.
void tagDetail(engine::GameObject& look, Detail detail, float farFrom, std::size_t firstPart = 0) {
    if (auto* m = look.get<engine::MeshRenderer>()) tag(*m, detail, farFrom);
    if (auto* g = look.get<engine::MeshGroup>()) {
        for (std::size_t i = firstPart; i < g->size(); ++i) tag(g->look(i), detail, farFrom);
    }
    for (std::size_t i = 0; i < look.childCount(); ++i) tagDetail(*look.child(i), detail, farFrom);
}

/// A part that is only a mesh, which nothing looks up and which has nothing below it, needs no object of its own:
/// it goes in its parent's mesh group.
bool folds(const Part& part) {
    // A name or an `into` needs an object that find() can reach, and words, parts below or a far
    // look need one to hang on.
    return part.name.empty() && part.into.empty() && part.mesh && !part.text && part.parts.empty() && !part.far;
}

engine::MeshGroup& groupOn(engine::GameObject& o) {
    if (auto* g = o.get<engine::MeshGroup>()) return *g;
    return o.add<engine::MeshGroup>();
}

// Needs part.mesh to be set, which folds() has checked. Place, turn and scale go into the group
// entry, as buildTop() would put them on an object.
void fold(engine::GameObject& parent, const Part& part, glm::vec3 offset) {
    engine::MeshLook look;
    look.mesh = *part.mesh;
    look.color = part.colour;
    look.unlit = part.unlit;
    look.castShadows = part.shadows;
    // glm's quaternion takes w first, so 1, 0, 0, 0 is no turn; part.turn is in degrees.
    const glm::quat turn = part.turn != glm::vec3(0.0f) ? glm::quat(glm::radians(part.turn)) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    groupOn(parent).add(look, part.at + offset, turn, part.scale.value_or(glm::vec3(1.0f)));
}

} // namespace

// The far look's parts go beside the near look's children (no group of their own: a track has thousands of them).
void buildFar(engine::Engine& e, engine::GameObject& near, const FarLook& far) {
    // A size of 48 over 12 pixels gives a switch at 4.
    const float farFrom = far.size / far.pixels;
    // Must run before the far look is built, or its meshes would be tagged Near too.
    tagDetail(near, Detail::Near, farFrom);
    // These counts mark where the far look begins: with 3 children and 2 group parts now, child 3
    // and group part 2 are the first far ones.
    const std::size_t first = near.childCount();
    const auto* group = near.get<engine::MeshGroup>();
    const std::size_t firstPart = group ? group->size() : 0;
    build(e, near, far.look);
    for (std::size_t i = first; i < near.childCount(); ++i) tagDetail(*near.child(i), Detail::Far, farFrom);
    // Looked up again, since building the far look may have created the group.
    if (auto* g = near.get<engine::MeshGroup>()) {
        for (std::size_t i = firstPart; i < g->size(); ++i) tag(g->look(i), Detail::Far, farFrom);
    }
}

engine::GameObject& build(engine::Engine& e, engine::GameObject& parent, const Part& part, glm::vec3 offset) {
    if (!part.into.empty()) {
        engine::GameObject* into = parent.find(part.into);
        if (!into) {
            platform::log::error("no \"", part.into, "\" under \"", parent.name(),
                                 "\" for a look's parts to go into");
            return parent;
        }
        // Only the parts below are built here; the part's own place, mesh and words, and the
        // offset, are not used.
        build(e, *into, part.parts);
        return *into;
    }
    if (folds(part)) {
        // A part that is only a mesh only shows: where nothing draws, it is left out.
        if (!e.drawsNothing()) fold(parent, part, offset);
        return parent;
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
    // Without drawing, the object is still made, so a later find() by name works.
    if (part.mesh && !e.drawsNothing()) {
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
    // Stays 0 where nothing draws, so no empty group is added to the parent.
    const auto folded = e.drawsNothing() ? 0 : static_cast<std::size_t>(std::count_if(look.begin(), look.end(), folds));
    if (folded > 0) {
        engine::MeshGroup& g = groupOn(parent);
        // Makes room once for the whole look: 2 parts already there and 3 to fold reserve 5.
        g.reserve(g.size() + folded);
    }
    for (const Part& part : look)
        build(e, parent, part, offset);
    // Waits until the loop has added every folded part; the group exists, as groupOn() made it
    // above.
    if (folded > 0) parent.get<engine::MeshGroup>()->shareAlike();
}

} // namespace content
