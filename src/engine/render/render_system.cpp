#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "platform/view_volume.h"

namespace engine {

namespace {

template <class T> T* activeOn(const GameObject& o) {
    T* c = o.get<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

/// Turn about z of a rotation, counter-clockwise (as seen with y up), radians.
float turnAboutZ(const glm::quat& q) {
    const glm::vec3 x = q * glm::vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}

glm::vec2 rotate(glm::vec2 p, glm::vec2 about, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    const glm::vec2 d = p - about;
    return about + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

glm::mat4 placement(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

} // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
    engine_.visitActive([&](GameObject& o) {
        for (const auto& c : o.components()) {
            if (c->isActiveAndEnabled() && c->renderRole() != Component::RenderRole::None) renderPartActive(*c, true);
        }
    });
    engine_.setRenderRoster(this);
}

RenderSystem::~RenderSystem() {
    engine_.setRenderRoster(nullptr);
    for (Component* c : parts_) {
        if (c) c->renderSlot_ = -1;
    }
}

namespace {

/// The first active label on an object (as activeOn<TextLabel> finds it), without a cast per component.
TextLabel* activeLabelOn(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (c->renderRole() == Component::RenderRole::Label && !c->destroying())
            return c->isActiveAndEnabled() ? static_cast<TextLabel*>(c.get()) : nullptr;
    }
    return nullptr;
}

} // namespace

void RenderSystem::renderPartActive(Component& part, bool active) {
    using Role = Component::RenderRole;
    const Role role = part.renderRole();
    if (role == Role::Mesh) {
        auto& mesh = static_cast<MeshRenderer&>(part);
        if (active) meshes_.add(mesh);
        else meshes_.remove(mesh);
        return;
    }
    if (role == Role::MeshGroup) {
        auto& group = static_cast<MeshGroup&>(part);
        if (active) meshes_.add(group);
        else meshes_.remove(group);
        return;
    }
    if (role == Role::Rect) {
        // A label's object gaining or losing its rect moves the label between the world's index and the list.
        if (!active && !part.destroying()) return;
        for (const auto& c : part.gameObject().components()) {
            if (c->renderRole() == Role::Label && c->isActiveAndEnabled()) fileLabel(static_cast<TextLabel&>(*c), true);
        }
        return;
    }
    if (role == Role::Label) {
        auto& label = static_cast<TextLabel&>(part);
        if (active) label.filing_.order = labelOrder_++;
        fileLabel(label, active);
        return;
    }
    if (role == Role::None || role == Role::Mask || role == Role::Canvas) return;
    if (active) {
        if (part.renderSlot_ >= 0) return;
        part.renderSlot_ = static_cast<int>(parts_.size());
        parts_.push_back(&part);
    } else if (part.renderSlot_ >= 0) {
        parts_[static_cast<std::size_t>(part.renderSlot_)] = nullptr; // closed up at the next build
        part.renderSlot_ = -1;
        partsHaveHoles_ = true;
    }
}

// A label of its own in the world goes in the index along z; one on a rect transform (a screen's, or a world-space
// canvas's) in the list of parts, whose order it keeps.
void RenderSystem::fileLabel(TextLabel& label, bool active) {
    const bool free = active && !ui::rectOf(label.gameObject());
    const bool inParts = active && !free;
    if (!free) labels_.remove(label);
    if (!inParts && label.renderSlot_ >= 0) {
        parts_[static_cast<std::size_t>(label.renderSlot_)] = nullptr;
        label.renderSlot_ = -1;
        partsHaveHoles_ = true;
    }
    if (free) labels_.add(label, label.filing_.order);
    if (inParts && label.renderSlot_ < 0) {
        label.renderSlot_ = static_cast<int>(parts_.size());
        parts_.push_back(&label);
    }
}

RenderSystem& RenderSystem::of(Engine& engine) {
    if (auto* s = engine.system<RenderSystem>()) return *s;
    UiSystem::of(engine); // drawing reads the interface's elements, so that system must be there first
    return engine.addSystem<RenderSystem>(engine);
}

void RenderSystem::addOverlayPainter(platform::OverlayPainter* painter) {
    if (painter && std::find(painters_.begin(), painters_.end(), painter) == painters_.end()) painters_.push_back(painter);
}

void RenderSystem::removeOverlayPainter(platform::OverlayPainter* painter) {
    painters_.erase(std::remove(painters_.begin(), painters_.end(), painter), painters_.end());
}

Camera* RenderSystem::mainCamera() const {
    Camera* first = nullptr;
    for (Component* c : parts_) {
        if (!c || c->renderRole() != Component::RenderRole::Camera) continue;
        if (c->gameObject().compareTag("MainCamera")) return static_cast<Camera*>(c);
        if (!first) first = static_cast<Camera*>(c);
    }
    return first;
}

void RenderSystem::render() {
    if (building_) build();
}

void RenderSystem::suspendedFrame(float) {
    if (building_) build();
}

void RenderSystem::build() {
    list_.clear();
    list_.screenWidth = engine_.input().screenWidth();
    list_.screenHeight = engine_.input().screenHeight();
    buildWorld();
    buildScreen();
    for (platform::OverlayPainter* p : painters_) p->paint(list_);
}

namespace {

bool hasActiveMask(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (c->renderRole() == Component::RenderRole::Mask && !c->destroying()) return c->isActiveAndEnabled();
    }
    return false;
}

} // namespace

void RenderSystem::buildWorld() {
    using Role = Component::RenderRole;
    const float aspect = list_.screenHeight > 0 ? static_cast<float>(list_.screenWidth) / static_cast<float>(list_.screenHeight) : 1.0f;
    list_.light = platform::DirectionalLight{};
    if (partsHaveHoles_) {
        parts_.erase(std::remove(parts_.begin(), parts_.end(), nullptr), parts_.end());
        for (std::size_t i = 0; i < parts_.size(); ++i) parts_[i]->renderSlot_ = static_cast<int>(i);
        partsHaveHoles_ = false;
    }
    // The main camera: the first active one tagged "MainCamera", else the first; and the first light.
    Camera* firstCamera = nullptr;
    Camera* taggedCamera = nullptr;
    bool lit = false;
    for (Component* c : parts_) {
        if (c->renderRole() == Role::Camera && !taggedCamera) {
            if (c->gameObject().compareTag("MainCamera")) taggedCamera = static_cast<Camera*>(c);
            if (!firstCamera) firstCamera = static_cast<Camera*>(c);
        } else if (c->renderRole() == Role::Light && !lit) {
            const Light* l = static_cast<const Light*>(c);
            lit = true;
            list_.light.direction = l->transform().forward();
            list_.light.color = l->color;
            list_.light.intensity = l->intensity;
            list_.light.ambient = l->ambientColor;
            list_.light.groundHeight = l->groundHeight;
        }
    }
    std::optional<platform::ViewVolume> view;
    if (Camera* cam = taggedCamera ? taggedCamera : firstCamera) {
        list_.hasCamera = true;
        list_.camera.view = cam->viewMatrix();
        list_.camera.projection = cam->projectionMatrix(aspect);
        list_.camera.position = cam->transform().position();
        list_.camera.clearColor = cam->backgroundColor;
        list_.camera.hazeFrom = cam->hazeDistance;
        list_.camera.hazeTo = cam->hazeDistance > 0.0f ? cam->reach() : 0.0f;
        // In logical pixels: half of one is the renderer's one-pixel cut on a screen of twice the density.
        const float pixelsPerUnit = list_.camera.projection[1][1] * static_cast<float>(list_.screenHeight) * 0.5f;
        // What is drawn: the view volume up to the draw distance.
        const glm::mat4 reachViewProj = cam->projectionMatrix(aspect, cam->reach()) * list_.camera.view;
        meshes_.collect(reachViewProj, pixelsPerUnit, list_.meshes);
        view.emplace(reachViewProj);
        worldLabels_.clear();
        labels_.collect(reachViewProj, worldLabels_);
    } else {
        meshes_.collectAll(list_.meshes); // nothing draws them, but the list still says what there is
        worldLabels_.clear();
        labels_.collectAll(worldLabels_);
    }

    sprites_.clear();
    for (Component* c : parts_) {
        GameObject& o = c->gameObject();
        switch (c->renderRole()) {
        case Role::Sprite: {
            const auto* s = static_cast<const SpriteRenderer*>(c);
            sprites_.push_back({s->sortingOrder, {s->sprite, o.transform().world(), s->size, s->color, s->faceCamera}});
            break;
        }
        case Role::Trail: {
            platform::TrailDraw draw;
            static_cast<TrailRenderer*>(c)->appendTo(draw.points);
            if (draw.points.size() >= 2) list_.trails.push_back(std::move(draw));
            break;
        }
        case Role::Particles: {
            auto* p = static_cast<ParticleEffect*>(c);
            if (p->particleCount() > 0) {
                list_.particles.emplace_back();
                p->appendTo(list_.particles.back());
            }
            break;
        }
        case Role::Label: { // on a rect: drawn in the world only on a world-space canvas
            auto* t = static_cast<TextLabel*>(c);
            if (!t->text.empty() && t->inWorld()) worldLabels_.push_back(t);
            break;
        }
        default: break;
        }
    }
    std::stable_sort(sprites_.begin(), sprites_.end(), [](const SortedSprite& a, const SortedSprite& b) { return a.order < b.order; });
    for (SortedSprite& s : sprites_) list_.sprites.push_back(std::move(s.draw));
    // World text in the order the labels became active: those of the index near the view, and those on rects.
    std::sort(worldLabels_.begin(), worldLabels_.end(),
              [](const TextLabel* a, const TextLabel* b) { return a->filing_.order < b->filing_.order; });
    for (const TextLabel* t : worldLabels_) emitWorldLabel(*t, view);
}

void RenderSystem::emitWorldLabel(const TextLabel& t, const std::optional<platform::ViewVolume>& view) {
    if (t.text.empty()) return;
    const GameObject& o = t.gameObject();
    const RectTransform* rt = ui::rectOf(o);
    // A label of its own in the world is left out when the view cannot hold it (the track has one on every prop);
    // one on a canvas is placed by the canvas, so only that tells where it shows.
    if (!rt && view && !view->sees(o.transform().position(), LabelIndex::reachOf(t))) return;
    if (rt && !t.inWorld()) return;
    platform::WorldText w;
    w.text = t.text;
    w.color = t.color;
    w.align = t.alignment;
    w.bold = t.bold;
    const Canvas* canvas = rt ? ui::canvasOf(o) : nullptr;
    if (rt && canvas) {
        // Laid out on a world-space canvas: its units, in the canvas object's plane.
        const ui::Frame f = ui::frameOf(*rt);
        const UiRect r = ui::toScreen(f, f.rect);
        w.transform = canvas->transform().world() * glm::translate(glm::mat4(1.0f), glm::vec3(r.center(), 0.0f));
        w.lineHeight = t.fontSize * f.scale.y * 1.17f;
        w.faceCamera = false;
    } else {
        w.transform = placement(o.transform());
        w.lineHeight = t.worldLineHeight;
    }
    list_.worldTexts.push_back(std::move(w));
}

void RenderSystem::buildScreen() {
    // Never added from here: this runs while the engine walks its systems.
    if (UiSystem* ui = engine_.system<UiSystem>()) {
        ui->collectElements(elements_);
    } else {
        elements_.clear();
    }
    const float screenH = static_cast<float>(list_.screenHeight);
    for (GameObject* e : elements_) {
        const RectTransform* rt = ui::rectOf(*e);
        Image* img = activeOn<Image>(*e);
        TextLabel* label = activeLabelOn(*e);
        if (!rt || (!img && !label)) continue;

        const ui::Frame frame = ui::frameOf(*rt);
        const UiRect r = ui::toScreen(frame, frame.rect); // its screenRect()
        if (r.width <= 0.0f && r.height <= 0.0f) continue;
        // Rotations of the element and of every element above it, each about its own pivot.
        const glm::vec2 pivot = frame.offset;
        glm::vec2 turnedPivot = pivot;
        float turn = 0.0f;
        for (const GameObject* a = e; a; a = a->parent()) {
            const glm::quat& q = a->transform().localRotation();
            if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) continue; // no turn (the usual case), read without a sum
            const RectTransform* art = ui::rectOf(*a);
            if (!art) continue;
            const float th = turnAboutZ(q);
            if (std::abs(th) < 1e-6f) continue;
            turnedPivot = rotate(turnedPivot, ui::frameOf(*art).offset, th);
            turn += th;
        }
        const glm::vec2 shift = turnedPivot - pivot;
        // The masks above it cut it to where their rectangles overlap.
        bool clipped = false;
        UiRect clip;
        for (const GameObject* a = e->parent(); a; a = a->parent()) {
            if (!hasActiveMask(*a)) continue;
            const RectTransform* art = ui::rectOf(*a);
            if (!art) continue;
            const UiRect m = art->screenRect();
            if (!clipped) {
                clip = m;
                clipped = true;
            } else {
                const float x0 = std::max(clip.x, m.x), y0 = std::max(clip.y, m.y);
                const float x1 = std::min(clip.x + clip.width, m.x + m.width), y1 = std::min(clip.y + clip.height, m.y + m.height);
                clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
        }
        const platform::Rect clipRect{clip.x, screenH - clip.y - clip.height, clip.width, clip.height};
        // Screen rectangles of the draw list have their origin top left, y down.
        const platform::Rect rect{r.x + shift.x, screenH - (r.y + shift.y) - r.height, r.width, r.height};
        platform::ScreenRotation rotation;
        if (turn != 0.0f) rotation = {-turn, {turnedPivot.x, screenH - turnedPivot.y}};

        if (img) {
            platform::ScreenImage si;
            si.rect = rect;
            si.color = img->color;
            if (img->picture) {
                si.sprite.image = img->picture;
            } else {
                si.sprite = sprites::find(img->sprite);
            }
            if (img->preserveAspect && si.sprite.image && si.sprite.image->height > 0 && rect.height > 0) {
                const float want = static_cast<float>(si.sprite.image->width) * si.sprite.uv.width /
                                   (static_cast<float>(si.sprite.image->height) * si.sprite.uv.height);
                const float have = rect.width / rect.height;
                if (want > have) {
                    const float h = rect.width / want;
                    si.rect = {rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
                } else {
                    const float w = rect.height * want;
                    si.rect = {rect.x + (rect.width - w) * 0.5f, rect.y, w, rect.height};
                }
            }
            si.fill = img->fillMethod;
            si.fillAmount = img->fillAmount;
            si.fillOrigin = img->fillOrigin;
            si.fillClockwise = img->fillClockwise;
            if (const Button* b = e->get<Button>()) si.look = b->look();
            si.rotation = rotation;
            si.clipped = clipped;
            si.clip = clipRect;
            list_.screen.emplace_back(std::move(si));
        }
        if (label && !label->inWorld() && !label->text.empty()) {
            platform::ScreenText st;
            st.text = label->text;
            st.rect = rect;
            st.fontSize = label->fontSize * frame.scale.y; // its screenScale()
            st.color = label->color;
            st.align = label->alignment;
            st.verticalAlign = label->verticalAlignment;
            st.wrap = label->wrap;
            st.bold = label->bold;
            st.rotation = rotation;
            st.clipped = clipped;
            st.clip = clipRect;
            list_.screen.emplace_back(std::move(st));
        }
    }
}

std::optional<glm::vec2> RenderSystem::screenPointOf(GameObject& object) {
    if (ui::rectOf(object)) return std::nullopt; // the interface answers for its own
    if (!object.get<MeshRenderer>() && !object.get<MeshGroup>() && !object.get<SpriteRenderer>()) return std::nullopt;
    const Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    const glm::vec3 p = cam->worldToScreenPoint(object.transform().position());
    if (p.z <= 0.0f) return std::nullopt;
    return glm::vec2(p.x, p.y);
}

} // namespace engine
