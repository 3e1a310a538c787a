// Building a look: the parts that are only a mesh go in their parent's mesh group, placed as child objects
// would be; named parts, words and parts with parts below them stay objects; a far version tags both.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text_label.h"
#include "game/content/part_builder.h"
#include "support/test_engine.h"

namespace {

using content::Part;
using engine::MeshKind;
using Detail = engine::MeshLook::Detail;

// Both build calls target one object, so the near and the far look share a single mesh group. Each
// folded part is then rebuilt as a plain child object and the matrices are compared, which ties
// folded placement to the ordinary transform rules.
TEST(PartBuilder, OnlyMeshesFoldIntoTheGroupPlacedAsChildrenAndTaggedForDistance) {
    testing_support::TestEngine t;
    const content::Look look = {
        {.at = {0, 0.1f, 0}, .scale = glm::vec3(0.3f, 0.05f, 0.9f), .mesh = MeshKind::Box, .colour = {1, 0, 0, 1}},
        {.name = "Head", .at = {0, 1.4f, 0}, .mesh = MeshKind::Sphere}, // named: scripts may look it up
        {.at = {0, 0.05f, -0.3f}, .turn = {0, 0, 90}, .mesh = MeshKind::Cylinder, .colour = {0, 0, 0, 1}, .unlit = true,
         .shadows = false},
        {.at = {0.3f, 1.1f, -0.3f}, .text = content::WorldText{.words = "$"}},
        {.at = {0, 2, 0}, .parts = {{.mesh = MeshKind::Cone}}}, // a group of its own, below an object
    };
    // Size over pixels gives the distance value that each look in the group carries: 1.7 / 30 is
    // about 0.057.
    const content::FarLook far{.look = {{.at = {0, 0.5f, 0}, .mesh = MeshKind::Box}}, .size = 1.7f, .pixels = 30.0f};
    const glm::vec3 offset{0.5f, 0, 0};
    engine::GameObject* body = nullptr;
    t.load("look", [&](engine::Engine& e) {
        body = &e.create("Body");
        content::build(e, *body, look, offset);
        content::buildFar(e, *body, far);
    });
    t.frames(1);

    // Of the five parts, those at index 0 and 2 fold away. The other three keep their order in the
    // look, so Head is child 0, the words are child 1 and the part holding the cone is child 2.
    ASSERT_EQ(body->childCount(), 3u) << "the named part, the words and the part with parts below it";
    EXPECT_EQ(body->child(0)->name(), "Head");
    EXPECT_NE(body->child(0)->get<engine::MeshRenderer>(), nullptr);
    EXPECT_NE(body->child(1)->get<engine::TextLabel>(), nullptr);
    // The cone is itself a lone unnamed mesh, so it folds into its own parent's group and leaves
    // no grandchild.
    EXPECT_EQ(body->child(2)->childCount(), 0u);
    ASSERT_NE(body->child(2)->get<engine::MeshGroup>(), nullptr);
    EXPECT_EQ(body->child(2)->get<engine::MeshGroup>()->look(0).mesh, MeshKind::Cone);

    const auto* group = body->get<engine::MeshGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isActiveAndEnabled());
    ASSERT_EQ(group->size(), 3u) << "the two unnamed meshes, then the far one";
    const float farFrom = 1.7f / 30.0f;
    struct Want {
        const Part* part;
        glm::vec3 offset;
        Detail detail;
    };
    // Group order follows build order, near before far. The near parts were built with the offset
    // and the far one without, so the first mesh belongs at x = 0 + 0.5 and the far one at x = 0.
    const Want want[] = {{&look[0], offset, Detail::Near}, {&look[2], offset, Detail::Near}, {&far.look[0], {}, Detail::Far}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("part " + std::to_string(i));
        const Part& p = *want[i].part;
        const engine::MeshLook& got = group->look(i);
        EXPECT_EQ(got.mesh, *p.mesh);
        EXPECT_EQ(got.color, p.colour);
        EXPECT_EQ(got.unlit, p.unlit);
        EXPECT_EQ(got.castShadows, p.shadows);
        EXPECT_EQ(got.detail, want[i].detail);
        EXPECT_EQ(got.farFrom, farFrom);
        // What a child object placed from the same part composes.
        engine::GameObject& child = t->create("", body);
        // This adds real children to the body, which is why the child count is checked before the
        // loop.
        child.transform().setLocalPosition(p.at + want[i].offset);
        // A part without a scale or a turn leaves the child's defaults, so the comparison also
        // covers what the group fills in for omitted values.
        if (p.scale) child.transform().setLocalScale(*p.scale);
        if (p.turn != glm::vec3(0.0f)) child.transform().setLocalEulerAngles(p.turn);
        EXPECT_EQ(group->localMatrix(i), child.transform().localMatrix());
    }
    EXPECT_EQ(body->child(0)->get<engine::MeshRenderer>()->detail, Detail::Near) << "the near look's own objects too";
}

TEST(PartBuilder, WhereNothingDrawsALookIsItsObjectsAndWordsWithoutMeshes) {
    testing_support::TestEngine t;
    // Set before the load, because the look is built inside the load callback.
    t->setDrawsNothing(true);
    const content::Look look = {
        {.at = {0, 0.1f, 0}, .mesh = MeshKind::Box},
        {.name = "Head", .at = {0, 1.4f, 0}, .mesh = MeshKind::Sphere},
        {.at = {0.3f, 1.1f, -0.3f}, .text = content::WorldText{.words = "$"}},
        {.at = {0, 2, 0}, .mesh = MeshKind::Box, .parts = {{.name = "Tip", .at = {0, 1, 0}, .mesh = MeshKind::Cone}}},
    };
    const content::FarLook far{.look = {{.at = {0, 0.5f, 0}, .mesh = MeshKind::Box}}, .size = 1.7f, .pixels = 30.0f};
    engine::GameObject* body = nullptr;
    t.load("look", [&](engine::Engine& e) {
        body = &e.create("Body");
        content::build(e, *body, look);
        content::buildFar(e, *body, far);
    });
    t.frames(1);
    // The first box has no name, words or parts below it, so it leaves no object: four parts give
    // three children.
    ASSERT_EQ(body->childCount(), 3u);
    EXPECT_EQ(body->child(0)->name(), "Head");
    EXPECT_EQ(body->child(0)->transform().localPosition(), glm::vec3(0, 1.4f, 0));
    EXPECT_NE(body->child(1)->get<engine::TextLabel>(), nullptr) << "words are read, not only shown";
    EXPECT_NE(body->child(2)->find("Tip"), nullptr) << "a named part below an unnamed one";
    int meshes = 0;
    // The two looks ask for five meshes: two near boxes, the head, the tip and the far box. Both
    // ways of holding one are counted, a group and a separate renderer.
    body->walk([&](engine::GameObject& o) {
        meshes += (o.get<engine::MeshGroup>() ? 1 : 0) + (o.get<engine::MeshRenderer>() ? 1 : 0);
    });
    EXPECT_EQ(meshes, 0);
}

} // namespace
