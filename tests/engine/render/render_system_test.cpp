// What the render system puts in the frame's draw list for a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_group.h"
#include "engine/render/mesh_index.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "platform/view_volume.h"
#include "support/test_engine.h"

namespace {

using testing_support::TestEngine;

struct AdPainter : platform::OverlayPainter {
    void paint(platform::DrawList& list) override {
        platform::Overlay o;
        o.name = "ad";
        o.backdrop = {0, 0, 0, 0.8f};
        list.overlays.push_back(o);
    }
};

engine::RectTransform& element(engine::Engine& e, const char* name, engine::GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    auto& rt = e.create(name, parent).add<engine::RectTransform>();
    rt.setAnchors({0, 0});
    rt.pivot = {0, 0};
    rt.anchoredPosition = glm::vec3(pos, 0);
    rt.size = size;
    return rt;
}

struct Frame : ::testing::Test {
    TestEngine t;
    engine::RenderSystem* render = nullptr;
    void SetUp() override {
        render = &engine::RenderSystem::of(t.engine());
        render->setBuilding(true);
    }
    const platform::DrawList& list() { return render->drawList(); }
};

TEST_F(Frame, WorldEntriesComeFromActiveComponentsOnly) {
    engine::ParticleEffect* fx = nullptr;
    t.load("world", [&](engine::Engine& e) {
        auto& cam = e.create("camGame");
        cam.transform().setPosition({0, 0, -10});
        cam.add<engine::Camera>().backgroundColor = {0, 0, 1, 1};
        e.create("Sun").add<engine::Light>().intensity = 0.5f;
        auto& box = e.create("Box");
        box.transform().setPosition({1, 2, 3});
        box.add<engine::MeshRenderer>(engine::MeshKind::Sphere, platform::Color{1, 0, 0, 1});
        auto& hidden = e.create("Hidden");
        hidden.add<engine::MeshRenderer>();
        hidden.setActive(false);
        auto& late = e.create("Late");
        late.add<engine::SpriteRenderer>().sortingOrder = 5;
        auto& early = e.create("Early");
        early.add<engine::SpriteRenderer>().sortingOrder = -1;
        fx = &e.create("Fx").add<engine::ParticleEffect>();
        fx->bursts = {{0, 7}};
    });
    t.frames(1);
    ASSERT_TRUE(list().hasCamera);
    EXPECT_EQ(list().camera.clearColor, (platform::Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(list().light.intensity, 0.5f);
    ASSERT_EQ(list().meshes.size(), 1u);
    EXPECT_EQ(list().meshes[0].kind, platform::MeshKind::Sphere);
    EXPECT_FLOAT_EQ(list().meshes[0].transform[3].y, 2.0f);
    ASSERT_EQ(list().sprites.size(), 2u);
    EXPECT_FLOAT_EQ(list().sprites[0].transform[3].x, 0.0f);
    EXPECT_TRUE(list().particles.empty()); // nothing alive yet
    fx->play();
    t.frames(1);
    ASSERT_EQ(list().particles.size(), 1u);
    EXPECT_EQ(list().particles[0].particles.size(), 7u);

    // Clicks on world objects land where the camera shows them.
    auto p = render->screenPointOf(*t->findActive("Box"));
    ASSERT_TRUE(p);
    const glm::vec3 expect = engine::Camera::main()->worldToScreenPoint({1, 2, 3});
    EXPECT_NEAR(p->x, expect.x, 1e-3f);
    EXPECT_FALSE(render->screenPointOf(*t->findActive("Sun")));
}

// The meshes of the list are kept between frames and filed along z: a frame holds those its camera can see,
// follows the ones that move (themselves or with a parent), drops the ones switched off, and keeps translucent
// ones in the order they came whatever their place along the track.
TEST_F(Frame, MeshesAreTheOnesTheCameraSeesAndFollowTheirObjects) {
    engine::GameObject* patch = nullptr;
    engine::GameObject* mover = nullptr;
    engine::MeshRenderer* switched = nullptr;
    t.load("track", [&](engine::Engine& e) {
        auto& cam = e.create("Cam");
        cam.transform().setPosition({0, 1, -10});
        cam.add<engine::Camera>().farClipPlane = 100.0f;
        const auto mesh = [&](const char* name, glm::vec3 at, float alpha = 1.0f, engine::GameObject* parent = nullptr) {
            auto& o = e.create(name, parent);
            o.transform().setLocalPosition(at);
            return &o.add<engine::MeshRenderer>(engine::MeshKind::Box, platform::Color{1, 1, 1, alpha});
        };
        mesh("Near", {0, 0, 0});
        mesh("Beyond", {0, 0, 300});
        mesh("Behind", {0, 0, -40});
        mover = &mesh("Mover", {0, 0, 400})->gameObject();
        patch = &e.create("Patch");
        patch->transform().setPosition({0, 0, 600});
        mesh("OnPatch", {0, 0, 1}, 1.0f, patch);
        switched = mesh("Switched", {1, 0, 5});
        mesh("GlassFar", {0, 0, 60}, 0.5f); // filed first, so drawn first although farther along
        mesh("GlassNear", {0, 0, 2}, 0.5f);
    });
    const auto zs = [&] {
        std::vector<float> out;
        for (const auto& m : list().meshes) out.push_back(m.transform[3].z);
        return out;
    };
    const auto has = [&](float z) { const auto v = zs(); return std::find(v.begin(), v.end(), z) != v.end(); };
    t.frames(1);
    EXPECT_TRUE(has(0.0f) && has(5.0f));
    EXPECT_FALSE(has(300.0f) || has(-40.0f) || has(400.0f) || has(601.0f)) << "out of view";
    ASSERT_EQ(list().meshes.size(), 4u);
    EXPECT_EQ(list().meshes[2].transform[3].z, 60.0f);
    EXPECT_EQ(list().meshes[3].transform[3].z, 2.0f);

    mover->transform().setPosition({0, 0, 20});
    patch->transform().setPosition({0, 0, 30});
    switched->setEnabled(false);
    t.frames(1);
    EXPECT_TRUE(has(20.0f) && has(31.0f)) << "moved into view, itself or with its parent";
    EXPECT_FALSE(has(5.0f)) << "switched off";
    EXPECT_EQ(list().meshes.size(), 5u);
    mover->setActive(false);
    patch->transform().setPosition({0, 0, 900});
    t.frames(1);
    EXPECT_FALSE(has(20.0f) || has(901.0f));
    EXPECT_EQ(list().meshes.size(), 3u);
}

// The stretches the view holds whole, or not at all, are taken or passed over without testing each mesh: along a
// long track, with a camera that walks and turns, groups that slide across or glide along (into other stretches, or
// after a part turned or grew in the same frame) and meshes of every size (some under the size cut, some wider than
// a stretch), the list is what testing every mesh gives.
TEST_F(Frame, AlongALongTrackTheMeshesAreThoseOfTestingEveryMesh) {
    engine::GameObject* cam = nullptr;
    std::vector<engine::GameObject*> groups;
    std::vector<engine::MeshRenderer*> meshes;
    t.load("long track", [&](engine::Engine& e) {
        cam = &e.create("Cam");
        auto& camera = cam->add<engine::Camera>();
        camera.farClipPlane = 400.0f;
        camera.drawDistance = 90.0f;
        for (int g = 0; g < 120; ++g) {
            auto& group = e.create("group");
            group.transform().setLocalPosition({0, 0, static_cast<float>(g) * 5.0f});
            groups.push_back(&group);
            for (int k = 0; k < 6; ++k) {
                auto& o = e.create("part", &group);
                const int n = g * 6 + k;
                o.transform().setLocalPosition({static_cast<float>(n % 13) * 2.0f - 12.0f, static_cast<float>(n % 5), static_cast<float>(k)});
                const float size = n % 17 == 0 ? 20.0f : n % 11 == 0 ? 0.004f : 0.3f + static_cast<float>(n % 7) * 0.4f;
                o.transform().setLocalScale(glm::vec3(size));
                meshes.push_back(&o.add<engine::MeshRenderer>(static_cast<engine::MeshKind>(n % 6)));
            }
        }
    });
    const auto key = [](const glm::mat4& m) { return std::make_tuple(m[3].x, m[3].y, m[3].z, m[0].x); };
    for (int f = 0; f < 240; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        cam->transform().setPosition({std::sin(static_cast<float>(f) * 0.05f) * 6.0f, 3.0f, static_cast<float>(f) * 2.5f - 20.0f});
        cam->transform().setLocalEulerAngles({12.0f, std::sin(static_cast<float>(f) * 0.03f) * 40.0f, 0.0f});
        engine::GameObject& slid = *groups[static_cast<std::size_t>(f * 7) % groups.size()];
        slid.transform().setLocalPosition({std::sin(static_cast<float>(f)) * 9.0f, 0, slid.transform().localPosition().z});
        // A glider, as the track's movers glide: along z by up to a stretch and a half either way, twice some frames.
        engine::GameObject& glider = *groups[static_cast<std::size_t>(f * 11 + 3) % groups.size()];
        if (f % 5 == 0) glider.child(static_cast<std::size_t>(f) % 6)->transform().setLocalScale(glm::vec3(0.5f + static_cast<float>(f % 3)));
        if (f % 4 == 0) glider.child(static_cast<std::size_t>(f + 1) % 6)->transform().setLocalEulerAngles({0.0f, static_cast<float>(f), 0.0f});
        for (int twice = 0; twice < 1 + f % 2; ++twice) {
            const glm::vec3 at = glider.transform().localPosition();
            glider.transform().glideTo({at.x + 0.25f, at.y, at.z + std::sin(static_cast<float>(f * 3 + twice)) * 12.0f});
        }
        meshes[static_cast<std::size_t>(f * 31) % meshes.size()]->setEnabled(f % 2 == 0);
        t.frames(1);
        const auto* camera = cam->get<engine::Camera>();
        const float aspect = static_cast<float>(list().screenWidth) / static_cast<float>(list().screenHeight);
        const glm::mat4 viewProj = camera->projectionMatrix(aspect, camera->reach()) * camera->viewMatrix();
        const platform::ViewVolume volume(viewProj);
        const float pixelsPerUnit = list().camera.projection[1][1] * static_cast<float>(list().screenHeight) * 0.5f;
        std::vector<std::tuple<float, float, float, float>> expected, got;
        for (const engine::MeshRenderer* m : meshes) {
            if (!m->isActiveAndEnabled()) continue;
            platform::MeshDraw d;
            d.kind = m->mesh;
            d.transform = m->transform().world();
            const platform::Bounds b = platform::boundsOf(d);
            const float depth = glm::dot(glm::vec4(viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]), glm::vec4(b.centre, 1.0f));
            const bool small = b.radius * 2.0f * pixelsPerUnit < depth && m->mesh != engine::MeshKind::Plane;
            if (!volume.sees(b.centre, b.radius) || small) continue;
            expected.push_back(key(d.transform));
        }
        for (const auto& d : list().meshes) got.push_back(key(d.transform));
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, expected);
        ASSERT_FALSE(expected.empty());
    }
}

// A look with a far version shows its near parts up to the switch and its far parts beyond it, parts of every
// distance all the way; a copy of the look (the track's patches are copies) switches the same, and a frame without
// a camera lists both versions.
TEST_F(Frame, ALookWithAFarVersionShowsOneVersionByDistance) {
    using Detail = engine::MeshRenderer::Detail;
    engine::GameObject* look = nullptr;
    engine::GameObject* copy = nullptr;
    engine::Camera* camera = nullptr;
    // A look 2 units tall switches where it spans 20 pixels on screen.
    constexpr float kFarFrom = 2.0f / 20.0f;
    t.load("track", [&](engine::Engine& e) {
        auto& cam = e.create("Cam");
        camera = &cam.add<engine::Camera>();
        camera->farClipPlane = 1000.0f;
        look = &e.create("Look");
        const auto part = [&](const char* name, Detail detail, float y) {
            auto& o = e.create(name, look);
            o.transform().setLocalPosition({0, y, 0});
            auto& m = o.add<engine::MeshRenderer>(engine::MeshKind::Box);
            m.detail = detail;
            m.farFrom = kFarFrom;
        };
        part("Near", Detail::Near, 0.0f);
        part("Far", Detail::Far, 0.25f);
        part("Always", Detail::Always, 0.5f);
        copy = &e.instantiate(*look);
    });
    t.frames(1);
    const float pixelsPerUnit = list().camera.projection[1][1] * static_cast<float>(list().screenHeight) * 0.5f;
    const float switchDepth = kFarFrom * pixelsPerUnit;
    const auto shown = [&](float lookX) {
        std::vector<float> ys;
        for (const auto& m : list().meshes) {
            if (m.transform[3].x == lookX) ys.push_back(m.transform[3].y);
        }
        std::sort(ys.begin(), ys.end());
        return ys;
    };
    const std::vector<float> nearLook{0.0f, 0.5f}, farLook{0.25f, 0.5f};
    for (const auto& [depth, want] : {std::tuple{0.5f * switchDepth, nearLook}, std::tuple{0.98f * switchDepth, nearLook},
                                      std::tuple{1.02f * switchDepth, farLook}, std::tuple{3.0f * switchDepth, farLook}}) {
        look->transform().setPosition({0, 0, depth});
        copy->transform().setPosition({1, 0, depth});
        t.frames(1);
        EXPECT_EQ(shown(0.0f), want) << "at " << depth / switchDepth << " of the switch's depth";
        EXPECT_EQ(shown(1.0f), want) << "the copy, at " << depth / switchDepth << " of the switch's depth";
    }
    camera->setEnabled(false);
    t.frames(1);
    EXPECT_EQ(shown(0.0f), (std::vector<float>{0.0f, 0.25f, 0.5f})) << "no camera: every part is listed";
}

// A part of a look as the twin tests below lay it out, once as a group's part and once as a child object.
struct Shape {
    engine::MeshKind kind;
    glm::vec3 at, turn, scale;
    engine::MeshLook::Detail detail;
};

// A mesh group draws what child objects with a mesh renderer each would, to the last bit of every matrix: twins
// side by side (children on one, a group on the other) walk, glide, turn and switch versions with distance while
// the camera passes them, gain parts while shown, go and come back, and are copied.
TEST_F(Frame, AMeshGroupDrawsWhatChildObjectsWithOneMeshEachDraw) {
    using Detail = engine::MeshLook::Detail;
    // Some far, some turned, one under the size cut from a few units on, one translucent.
    const std::vector<Shape> shapes = {
        {engine::MeshKind::Box, {0, 0.1f, 0}, {0, 0, 0}, {0.34f, 0.05f, 0.9f}, Detail::Always},
        {engine::MeshKind::Cylinder, {0, 0.05f, -0.3f}, {0, 0, 90}, {0.08f, 0.2f, 0.08f}, Detail::Near},
        {engine::MeshKind::Sphere, {0.32f, 1.15f, -0.12f}, {0, 0, 0}, {0.4f, 0.4f, 0.36f}, Detail::Near},
        {engine::MeshKind::Cone, {-0.3f, 1.4f, 0.2f}, {15, 30, 45}, {0.2f, 0.3f, 0.2f}, Detail::Far},
        {engine::MeshKind::Box, {0, 0.9f, 0}, {0, 0, 0}, {0.45f, 0.12f, 0.3f}, Detail::Far},
        {engine::MeshKind::Plane, {0, 0, 2}, {0, 0, 0}, {0.44f, 1, 1.5f}, Detail::Always},
        {engine::MeshKind::Sphere, {0, 2, 0}, {0, 0, 0}, glm::vec3(0.001f), Detail::Always},
        {engine::MeshKind::Capsule, {0.5f, 1, 0}, {0, 90, 0}, {0.2f, 0.5f, 0.2f}, Detail::Always},
    };
    constexpr float kFarFrom = 1.7f / 60.0f; // some 24 units off, which the camera passes
    // A part's colour says which twin drew it (green) and which part it is (red); blue 0.5 is translucent.
    const auto lookOf = [&](std::size_t i, bool grouped) {
        engine::MeshLook look;
        look.mesh = shapes[i].kind;
        look.color = {static_cast<float>(i) / 16.0f, grouped ? 1.0f : 0.0f, 0, i == 2 ? 0.5f : 1.0f};
        look.unlit = i % 3 == 0;
        look.castShadows = i % 2 == 0;
        look.detail = shapes[i].detail;
        look.farFrom = kFarFrom;
        return look;
    };
    engine::GameObject* cam = nullptr;
    engine::GameObject* rider = nullptr; // carries both twins, as a pickpocket's mover carries its body
    engine::GameObject* twins[2] = {};
    engine::MeshGroup* group = nullptr;
    const auto addPart = [&](engine::Engine& e, std::size_t i) {
        const Shape& s = shapes[i];
        const glm::quat turn(glm::radians(s.turn));
        group->add(lookOf(i, true), s.at, turn, s.scale);
        auto& o = e.create("", twins[0]);
        o.transform().setLocalPosition(s.at);
        o.transform().setLocalScale(s.scale);
        if (s.turn != glm::vec3(0.0f)) o.transform().setLocalEulerAngles(s.turn);
        const engine::MeshLook look = lookOf(i, false);
        auto& m = o.add<engine::MeshRenderer>(look.mesh, look.color);
        static_cast<engine::MeshLook&>(m) = look;
    };
    t.load("twins", [&](engine::Engine& e) {
        cam = &e.create("Cam");
        cam->add<engine::Camera>().farClipPlane = 400.0f;
        rider = &e.create("Rider");
        rider->transform().setPosition({0.3f, 0, 20});
        for (auto*& twin : twins) twin = &e.create("Twin", rider);
        group = &twins[1]->add<engine::MeshGroup>();
        group->reserve(2);
        for (std::size_t i = 0; i < 5; ++i) addPart(e, i); // past what was reserved
    });
    // Each twin's entries (kind, every matrix element, colour, flags), as a sorted list, and the translucent ones'
    // order.
    using Entry = std::vector<float>;
    const auto entriesOf = [&](float green) {
        std::vector<Entry> out;
        for (const auto& d : list().meshes) {
            if (d.color.g != green) continue;
            Entry e{static_cast<float>(d.kind), d.color.r, d.color.a, d.unlit ? 1.0f : 0.0f, d.castShadow ? 1.0f : 0.0f};
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 4; ++r) e.push_back(d.transform[c][r]);
            }
            out.push_back(e);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        t.frames(1);
        const std::vector<Entry> children = entriesOf(0.0f), parts = entriesOf(1.0f);
        EXPECT_EQ(parts, children);
        return children.size();
    };
    std::size_t most = 0, least = 100;
    for (int f = 0; f < 60; ++f) {
        // The camera comes from far off (the far versions, the small part cut) to beside the twins and behind them.
        cam->transform().setPosition({std::sin(static_cast<float>(f) * 0.2f), 1.5f, static_cast<float>(f) * 0.5f - 25.0f});
        if (f % 3 == 0) rider->transform().glideTo({0.3f + std::sin(static_cast<float>(f)) * 0.5f, 0, 20}); // as a mover glides
        if (f % 7 == 0) twins[0]->transform().setLocalEulerAngles({0, static_cast<float>(f) * 5.0f, 0});
        if (f % 7 == 0) twins[1]->transform().setLocalEulerAngles({0, static_cast<float>(f) * 5.0f, 0});
        if (f == 10) { // shown, it gains parts (a look built when its draw shows it)
            for (std::size_t i = 5; i < shapes.size(); ++i) addPart(t.engine(), i);
        }
        const std::size_t n = same(("frame " + std::to_string(f)).c_str());
        most = std::max(most, n);
        least = std::min(least, n);
    }
    EXPECT_GE(most, 5u) << "the twins were in view";
    EXPECT_LT(least, most) << "and some parts were left out";

    cam->transform().setPosition(rider->transform().position() + glm::vec3(0, 1.5f, -8));
    for (auto* twin : twins) twin->setActive(false);
    EXPECT_EQ(same("gone"), 0u);
    for (auto* twin : twins) twin->setActive(true);
    const std::size_t back = same("back");
    EXPECT_GT(back, 0u);
    // The translucent part comes in its place among the translucent meshes, in the order they were filed.
    ASSERT_EQ(list().meshes.back().color.a, 0.5f);

    // Copies draw the same parts, as does a group built alike that shares its placements; one that gains a part
    // keeps it to itself.
    engine::GameObject& copies = t.engine().create("Copies");
    t.engine().instantiate(*twins[0], &copies);
    auto& alike = t.engine().create("", &copies).add<engine::MeshGroup>();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        alike.add(lookOf(i, true), shapes[i].at, glm::quat(glm::radians(shapes[i].turn)), shapes[i].scale);
    }
    alike.gameObject().transform().setLocalRotation(twins[1]->transform().localRotation());
    group->shareAlike();
    alike.shareAlike();
    EXPECT_EQ(&alike.localMatrix(0), &group->localMatrix(0));
    auto& copied = alike.gameObject();
    copies.transform().setPosition(rider->transform().position());
    EXPECT_EQ(same("copied"), 2 * back);
    copied.get<engine::MeshGroup>()->add(lookOf(0, true), {0, 3, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1));
    t.frames(1);
    EXPECT_EQ(entriesOf(1.0f).size(), 2 * back + 1);
    EXPECT_EQ(group->size(), shapes.size());
    EXPECT_EQ(group->localMatrix(0), twins[0]->child(0)->transform().localMatrix());

    t.engine().destroy(*group);
    t.engine().destroy(copies);
    t.frames(2); // gone at the end of the first
    EXPECT_EQ(entriesOf(1.0f).size(), 0u) << "a destroyed group leaves the index";
}

// Gliders that show one version of their look at a time leave the other behind while they glide, and it shows
// where the full product puts it the frame it is due: riders glide every frame (one across zero, one that stops
// for a while, one switched off and on) while the camera passes them both ways and jumps from far to near and
// back, and each draws, to the last bit, what its twin of child objects with a mesh renderer each draws.
TEST_F(Frame, APartALookLeftBehindShowsWhereItsGlidesPutItWhenItIsDue) {
    using Detail = engine::MeshLook::Detail;
    const std::vector<Shape> shapes = {
        {engine::MeshKind::Sphere, {0, 1.2f, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Detail::Near},
        {engine::MeshKind::Box, {0.3f, 0.6f, -0.2f}, {0, 30, 0}, {0.2f, 0.8f, 0.2f}, Detail::Near},
        {engine::MeshKind::Cylinder, {-0.3f, 0.4f, -1.5f}, {90, 0, 0}, {0.1f, 0.4f, 0.1f}, Detail::Near},
        {engine::MeshKind::Box, {0, 0.9f, 0}, {0, 0, 0}, {0.5f, 1.6f, 0.4f}, Detail::Far},
        {engine::MeshKind::Sphere, {0, 1.9f, 1.5f}, {0, 0, 0}, glm::vec3(0.45f), Detail::Far},
        {engine::MeshKind::Box, {0, 0.05f, 0}, {0, 0, 0}, {0.4f, 0.1f, 1.0f}, Detail::Always},
    };
    constexpr float kFarFrom = 2.0f / 40.0f; // some 25 units off
    constexpr int kRiders = 6;
    engine::GameObject* cam = nullptr;
    std::vector<engine::GameObject*> riders;
    t.load("riders", [&](engine::Engine& e) {
        cam = &e.create("Cam");
        cam->add<engine::Camera>().farClipPlane = 400.0f;
        for (int r = 0; r < kRiders; ++r) {
            auto& rider = e.create("Rider");
            riders.push_back(&rider);
            for (int twin = 0; twin < 2; ++twin) {
                auto& o = e.create("Twin", &rider);
                auto* group = twin == 1 ? &o.add<engine::MeshGroup>() : nullptr;
                for (std::size_t i = 0; i < shapes.size(); ++i) {
                    const Shape& s = shapes[i];
                    engine::MeshLook look;
                    look.mesh = s.kind;
                    // Red: the rider and the part; green: which twin.
                    look.color = {static_cast<float>(r * 8 + static_cast<int>(i)) / 64.0f, static_cast<float>(twin), 0, 1};
                    look.detail = s.detail;
                    look.farFrom = kFarFrom;
                    if (group) {
                        group->add(look, s.at, glm::quat(glm::radians(s.turn)), s.scale);
                        continue;
                    }
                    auto& part = e.create("", &o);
                    part.transform().setLocalPosition(s.at);
                    part.transform().setLocalScale(s.scale);
                    if (s.turn != glm::vec3(0.0f)) part.transform().setLocalEulerAngles(s.turn);
                    static_cast<engine::MeshLook&>(part.add<engine::MeshRenderer>()) = look;
                }
            }
        }
    });
    using Entry = std::vector<float>;
    const auto entriesOf = [&](float green) {
        std::vector<Entry> out;
        for (const auto& d : list().meshes) {
            if (d.color.g != green) continue;
            Entry e{static_cast<float>(d.kind), d.color.r};
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 4; ++r) e.push_back(d.transform[c][r]);
            }
            out.push_back(e);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    std::size_t nearShown = 0, farShown = 0;
    for (int f = 0; f < 240; ++f) {
        // Two passes along the riders and back, with a jump from far off to beside them and one away again.
        float z = f < 120 ? static_cast<float>(f) - 60.0f : 180.0f - static_cast<float>(f);
        if (f >= 40 && f < 50) z = 25.0f;
        if (f >= 160 && f < 165) z = -80.0f;
        cam->transform().setPosition({std::sin(static_cast<float>(f) * 0.1f), 2.0f, z});
        for (int r = 0; r < kRiders; ++r) {
            if (r == 3 && f >= 60 && f < 100) continue; // asleep
            const float phase = static_cast<float>(f) * 0.07f + static_cast<float>(r);
            const float x = r == 0 ? 0.4f * std::sin(phase * 3.0f) : 1.5f + 0.5f * std::sin(phase); // the first across zero
            riders[static_cast<std::size_t>(r)]->transform().glideTo({x, 0, 10.0f * static_cast<float>(r) + 9.0f * std::sin(phase)});
        }
        if (f == 70) riders[4]->setActive(false);
        if (f == 75) riders[4]->setActive(true);
        t.frames(1);
        const std::vector<Entry> children = entriesOf(0.0f), parts = entriesOf(1.0f);
        ASSERT_EQ(parts, children) << "frame " << f;
        for (const Entry& e : parts) {
            const auto part = static_cast<std::size_t>(std::lround(e[1] * 64.0f)) % 8;
            if (shapes[part].detail == Detail::Near) ++nearShown;
            if (shapes[part].detail == Detail::Far) ++farShown;
        }
    }
    EXPECT_GT(nearShown, 100u);
    EXPECT_GT(farShown, 100u);
}

// A part of a gliding group whose look is changed while its version is left behind shows as its new look once the
// group glides again, where the glide puts it.
TEST_F(Frame, AGlidersPartLeftBehindShowsOnceItsLookChangesAndItGlides) {
    using Detail = engine::MeshLook::Detail;
    constexpr float kFarFrom = 2.0f / 20.0f;
    engine::GameObject* rider = nullptr;
    engine::MeshGroup* group = nullptr;
    t.load("rider", [&](engine::Engine& e) {
        e.create("Cam").add<engine::Camera>().farClipPlane = 1000.0f;
        rider = &e.create("Rider");
        group = &rider->add<engine::MeshGroup>();
        for (const auto& [detail, y] : {std::pair{Detail::Near, 0.0f}, std::pair{Detail::Far, 0.25f}, std::pair{Detail::Always, 0.5f}}) {
            engine::MeshLook look;
            look.detail = detail;
            look.farFrom = kFarFrom;
            group->add(look, {0, y, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1.0f));
        }
    });
    t.frames(1);
    const float switchDepth = kFarFrom * list().camera.projection[1][1] * static_cast<float>(list().screenHeight) * 0.5f;
    const auto shownAt = [&](float x) {
        std::vector<float> ys;
        for (const auto& m : list().meshes) {
            if (m.transform[3].x == x) ys.push_back(m.transform[3].y);
        }
        std::sort(ys.begin(), ys.end());
        return ys;
    };
    for (int f = 1; f <= 4; ++f) { // far off: the near part is left behind
        rider->transform().glideTo({0.25f * static_cast<float>(f), 0, 3.0f * switchDepth});
        t.frames(1);
        EXPECT_EQ(shownAt(0.25f * static_cast<float>(f)), (std::vector<float>{0.25f, 0.5f})) << "frame " << f;
    }
    group->look(0).detail = Detail::Always;
    rider->transform().glideTo({1.5f, 0, 3.0f * switchDepth});
    t.frames(1);
    EXPECT_EQ(shownAt(1.5f), (std::vector<float>{0.0f, 0.25f, 0.5f}));
}

// An index that goes before a group whose parts it left out of their stretches (every part of a version the view
// does not show) lets go of it all the same: the group's next glide, and its end, no longer reach the index.
TEST(MeshIndexAlone, AnIndexGoneFirstLetsGoOfAGroupWhosePartsItLeftBehind) {
    TestEngine t; // no render system: only the index below files the group
    engine::GameObject* rider = nullptr;
    engine::MeshGroup* group = nullptr;
    t.load("rider", [&](engine::Engine& e) {
        rider = &e.create("Rider");
        group = &rider->add<engine::MeshGroup>();
        engine::MeshLook look;
        look.detail = engine::MeshLook::Detail::Near;
        look.farFrom = 0.01f; // hidden from a few units off
        group->add(look, {0, 0.5f, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1.0f));
        group->add(look, {0, 1.5f, 0}, glm::quat(1, 0, 0, 0), glm::vec3(0.5f));
    });
    {
        engine::MeshIndex index;
        index.add(*group);
        const glm::mat4 viewProj = glm::perspective(glm::radians(60.0f), 1.0f, 0.3f, 1000.0f) *
                                   glm::lookAt(glm::vec3(0, 2, -400), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
        std::vector<platform::MeshDraw> out;
        for (int f = 0; f < 3; ++f) { // the first walk learns the near version is out of sight; the next glides leave it
            rider->transform().glideTo({0.1f * static_cast<float>(f + 1), 0, 0});
            out.clear();
            index.collect(viewProj, 500.0f, out);
        }
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(index.size(), 2u);
    }
    rider->transform().glideTo({0.5f, 0, 0});
    rider->transform().setLocalPosition({-0.5f, 0, 0});
    t.frames(1);
}

// A gliding group's parts are filed with the matrices the full product gives, to the last bit: parts turned and
// scaled (negative scales, negative zeros, odd values) on a group that glides under a parent that glides, turns and
// scales too, often across zero or onto a zero of either sign, or to a value that is not finite.
TEST_F(Frame, AGlidingGroupsPartsKeepTheMatricesOfTheFullProduct) {
    engine::GameObject* parent = nullptr;
    engine::GameObject* rider = nullptr;
    engine::MeshGroup* group = nullptr;
    const float inf = std::numeric_limits<float>::infinity();
    t.load("gliders", [&](engine::Engine& e) { // no camera: every mesh is listed, in the order it was filed
        parent = &e.create("Parent");
        rider = &e.create("Rider", parent);
        group = &rider->add<engine::MeshGroup>();
        const glm::vec3 ats[] = {{0, 0, 0}, {-0.0f, 0.1f, -0.0f}, {0.3f, -1.7f, 2.9f}, {1e-30f, -3, 12}, {-9, 0, -0.0f}};
        const glm::quat turns[] = {glm::quat(1, 0, 0, 0), glm::angleAxis(0.7f, glm::vec3(-0.0f, 1, -0.0f)),
                                   glm::quat(glm::radians(glm::vec3(15, 30, 45))), glm::angleAxis(3.1f, glm::vec3(1, -0.0f, 0))};
        const glm::vec3 scales[] = {{1, 1, 1}, {-1, 0.5f, 2}, {0.34f, -0.05f, -0.9f}, {-0.0f, 1, 3}, {1e-20f, -7, 1}};
        for (std::size_t i = 0; i < 20; ++i) {
            engine::MeshLook look;
            look.mesh = static_cast<engine::MeshKind>(i % 6);
            group->add(look, ats[i % 5], turns[i % 4], scales[(i / 4) % 5]);
        }
    });
    std::mt19937 random(11);
    const float plain[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.25f, 30.0f, 1e-30f};
    const auto value = [&] {
        const unsigned r = random() % 100;
        if (r == 0) return inf;
        if (r < 40) return plain[random() % std::size(plain)];
        return std::uniform_real_distribution<float>(-20.0f, 20.0f)(random);
    };
    const auto glide = [&](engine::Transform& tr) {
        glm::vec3 p = tr.localPosition();
        const int axis = static_cast<int>(random() % 3);
        const bool small = random() % 3 != 0 && std::isfinite(p[axis]);
        p[axis] = small ? p[axis] + std::uniform_real_distribution<float>(-6.0f, 6.0f)(random) : value();
        tr.glideTo(p);
    };
    int glides = 0;
    for (int f = 0; f < 400; ++f) {
        const unsigned what = random() % 100;
        if (what < 60) {
            glide(rider->transform());
            ++glides;
            if (random() % 4 == 0) glide(rider->transform()); // twice a frame
        } else if (what < 80) {
            glide(parent->transform());
        } else if (what < 88) {
            parent->transform().setLocalRotation(glm::angleAxis(value(), glm::normalize(glm::vec3(0.3f, 1, -0.2f))));
        } else if (what < 94) {
            parent->transform().setLocalScale(random() % 2 ? glm::vec3(-1, 2, 0.5f) : glm::vec3(1));
        } else if (what < 97) {
            group->look(random() % group->size()).mesh = static_cast<engine::MeshKind>(random() % 6);
        } else {
            rider->transform().setLocalPosition({value(), value(), value()});
        }
        t.frames(1);
        const auto& meshes = list().meshes;
        ASSERT_EQ(meshes.size(), group->size());
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            // Less the last row, which a filed mesh keeps at (0, 0, 0, 1).
            const glm::mat4x3 product(rider->transform().world() * group->localMatrix(i)), filed(meshes[i].transform);
            ASSERT_EQ(std::memcmp(&filed, &product, sizeof product), 0) << "frame " << f << ", part " << i;
        }
    }
    EXPECT_GT(glides, 100);
}

// Labels standing in the world on their own are filed along z like the meshes: a frame holds those its camera can
// see, follows the ones that move, and keeps the world text in the order the labels became active, wherever they
// stand and whether or not they sit on a world-space canvas; one that gains a rect is placed by its canvas.
TEST_F(Frame, WorldLabelsAreTheOnesTheCameraSeesInTheOrderTheyCame) {
    engine::GameObject* mover = nullptr;
    engine::GameObject* patch = nullptr;
    engine::TextLabel* switched = nullptr;
    t.load("signs", [&](engine::Engine& e) {
        auto& cam = e.create("Cam");
        cam.transform().setPosition({0, 1, -10});
        cam.add<engine::Camera>().farClipPlane = 100.0f;
        const auto label = [&](const char* words, glm::vec3 at, engine::GameObject* parent = nullptr) {
            auto& o = e.create(words, parent);
            o.transform().setLocalPosition(at);
            auto& l = o.add<engine::TextLabel>();
            l.text = words;
            return &l;
        };
        label("far", {0, 0, 60});
        label("beyond", {0, 0, 300});
        auto& board = e.create("Board");
        board.add<engine::Canvas>().worldSpace = true;
        element(e, "onBoard", &board, {0, 0}, {2, 1}).gameObject().add<engine::TextLabel>().text = "board";
        label("near", {0, 0, 2});
        mover = &label("mover", {0, 0, 400})->gameObject();
        patch = &e.create("Patch");
        patch->transform().setPosition({0, 0, 600});
        label("onPatch", {0, 0, 1}, patch);
        switched = label("switched", {1, 0, 5});
    });
    const auto words = [&] {
        std::vector<std::string> out;
        for (const auto& w : list().worldTexts) out.push_back(w.text);
        return out;
    };
    t.frames(1);
    EXPECT_EQ(words(), (std::vector<std::string>{"far", "board", "near", "switched"}));

    mover->transform().setPosition({0, 0, 20});
    patch->transform().setPosition({0, 0, 30});
    switched->setEnabled(false);
    t.frames(1);
    EXPECT_EQ(words(), (std::vector<std::string>{"far", "board", "near", "mover", "onPatch"}));
    switched->setEnabled(true); // back at the end of the order
    patch->transform().setPosition({0, 0, 900});
    t->findActive("near")->add<engine::RectTransform>(); // off any canvas: a screen element now
    t.frames(1);
    EXPECT_EQ(words(), (std::vector<std::string>{"far", "board", "mover", "switched"}));
}

TEST_F(Frame, InterfaceIsInTopLeftPixelsWithFillsLooksTextAndRotation) {
    t.load("ui", [&](engine::Engine& e) {
        auto& canvas = e.create("Canvas");
        canvas.add<engine::Canvas>().referenceResolution = {540, 960}; // one canvas unit a pixel
        auto& panel = element(e, "Panel", &canvas, {20, 900}, {500, 40});
        auto& img = panel.gameObject().add<engine::Image>();
        img.fillMethod = platform::FillMethod::Radial360;
        img.fillAmount = 0.3f;
        img.sprite = "Circle";
        auto& button = element(e, "PlayButton", &canvas, {100, 100}, {200, 80});
        button.gameObject().add<engine::Image>();
        button.gameObject().add<engine::Button>().interactable = false;
        auto& text = element(e, "Label", &button.gameObject(), {0, 0}, {200, 80});
        text.gameObject().add<engine::TextLabel>().text = "Play";
        auto& wheel = element(e, "Wheel", &canvas, {170, 380}, {200, 200});
        wheel.pivot = {0.5f, 0.5f};
        wheel.anchoredPosition = {270, 480, 0};
        wheel.gameObject().add<engine::Image>();
        wheel.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
        auto& sector = element(e, "Sector", &wheel.gameObject(), {0, 0}, {20, 20});
        sector.gameObject().add<engine::Image>();
    });
    t.frames(1);
    const auto& items = list().screen;
    ASSERT_EQ(items.size(), 5u);
    const auto& panel = std::get<platform::ScreenImage>(items[0]);
    EXPECT_EQ(panel.rect, (platform::Rect{20, 960 - 940, 500, 40}));
    EXPECT_EQ(panel.fill, platform::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(panel.fillAmount, 0.3f);
    EXPECT_EQ(panel.sprite.shape, platform::SpriteShape::Circle);
    const auto& face = std::get<platform::ScreenImage>(items[1]);
    EXPECT_EQ(face.look, platform::ButtonLook::Disabled);
    const auto& label = std::get<platform::ScreenText>(items[2]);
    EXPECT_EQ(label.text, "Play");
    EXPECT_EQ(label.rect, (platform::Rect{100, 960 - 180, 200, 80}));
    // A quarter turn counter-clockwise (y up) is a quarter turn the other way on a y-down screen.
    const auto& wheel = std::get<platform::ScreenImage>(items[3]);
    EXPECT_NEAR(wheel.rotation.radians, -glm::radians(90.0f), 1e-5f);
    EXPECT_NEAR(wheel.rotation.pivot.x, 270.0f, 1e-3f);
    EXPECT_NEAR(wheel.rotation.pivot.y, 480.0f, 1e-3f);
    // The wheel's child turns with it, about the wheel's centre: its corner at
    // (170, 380) y-up goes to (370, 380), and its pivot (the corner) with it.
    const auto& sector = std::get<platform::ScreenImage>(items[4]);
    EXPECT_NEAR(sector.rotation.radians, -glm::radians(90.0f), 1e-5f);
    EXPECT_NEAR(sector.rotation.pivot.x, 370.0f, 1e-3f);
    EXPECT_NEAR(sector.rotation.pivot.y, 960.0f - 380.0f, 1e-3f);
}

TEST_F(Frame, MasksClipWhatIsBelowThemToWhereTheyOverlapAndWorldLabelsKeepBold) {
    t.load("masks", [&](engine::Engine& e) {
        auto& canvas = e.create("Canvas");
        canvas.add<engine::Canvas>().referenceResolution = {540, 960};
        auto& window = element(e, "Window", &canvas, {20, 200}, {500, 600});
        window.gameObject().add<engine::RectMask>();
        auto& inner = element(e, "Inner", &window.gameObject(), {0, 400}, {300, 400});
        inner.gameObject().add<engine::RectMask>();
        inner.gameObject().add<engine::Image>(); // a mask does not cut its own element
        element(e, "Item", &inner.gameObject(), {0, 0}, {50, 50}).gameObject().add<engine::TextLabel>().text = "7";
        element(e, "Outside", &canvas, {0, 0}, {50, 50}).gameObject().add<engine::Image>();
        auto& sign = e.create("Sign").add<engine::TextLabel>();
        sign.text = "RICH";
        sign.bold = true;
    });
    t.frames(1);
    const auto& items = list().screen;
    ASSERT_EQ(items.size(), 3u);
    const auto& inner = std::get<platform::ScreenImage>(items[0]);
    EXPECT_TRUE(inner.clipped);
    EXPECT_EQ(inner.clip, (platform::Rect{20, 960 - 800, 500, 600}));
    // The item is under both: the window (y 200..800 up) and the inner mask (y 600..1000 up) meet at 600..800.
    const auto& item = std::get<platform::ScreenText>(items[1]);
    EXPECT_TRUE(item.clipped);
    EXPECT_EQ(item.clip, (platform::Rect{20, 960 - 800, 300, 200}));
    EXPECT_FALSE(std::get<platform::ScreenImage>(items[2]).clipped);
    ASSERT_EQ(list().worldTexts.size(), 1u);
    EXPECT_TRUE(list().worldTexts[0].bold);
}

TEST_F(Frame, OverlaysComeLastAndStayWhileTheGameIsSuspended) {
    AdPainter ad;
    render->addOverlayPainter(&ad);
    t.load("empty", [](engine::Engine& e) { e.create("Nothing"); });
    t.frames(1);
    EXPECT_FALSE(list().hasCamera);
    ASSERT_EQ(list().overlays.size(), 1u);
    t->setSuspended(true);
    t.frames(2);
    EXPECT_EQ(list().overlays.size(), 1u);
    t->setSuspended(false);
    render->removeOverlayPainter(&ad);
    t.frames(1);
    EXPECT_TRUE(list().overlays.empty());
    render->setBuilding(false);
    render->drawList().clear();
    t.frames(1);
    EXPECT_EQ(list().screenWidth, 540); // kept from the last build; nothing new is built
}

} // namespace
