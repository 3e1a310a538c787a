// World placements are kept between changes: whatever changes a transform, or
// one above it, must show in the world values of it and everything below it.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/component.h"
#include "support/test_engine.h"

namespace {

using engine::GameObject;

/// The local-to-world matrix composed afresh up the parent chain.
glm::mat4 composed(const GameObject& o) {
    const glm::mat4 local = o.transform().localMatrix();
    return o.parent() ? composed(*o.parent()) * local : local;
}

/// The world rotation composed afresh up the parent chain.
glm::quat composedRotation(const GameObject& o) {
    const glm::quat local = o.transform().localRotation();
    return o.parent() ? composedRotation(*o.parent()) * local : local;
}

::testing::AssertionResult sameMatrix(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-4f) return ::testing::AssertionFailure() << "differs at column " << c << ", row " << r;
    return ::testing::AssertionSuccess();
}

TEST(TransformTest, EveryChangeShowsInTheWorldValuesBelowIt) {
    testing_support::TestEngine t;
    t.load("transforms", [](engine::Engine&) {});
    GameObject& root = t->create("root");
    GameObject& middle = t->create("middle", &root);
    GameObject& leaf = t->create("leaf", &middle);
    GameObject& elsewhere = t->create("elsewhere");
    elsewhere.transform().setLocalPosition({0, 5, 0});
    middle.transform().setLocalPosition({1, 0, 0});
    leaf.transform().setLocalPosition({0, 0, 2});

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"root moved", [&] { root.transform().setLocalPosition({3, 1, -2}); }},
        {"root turned", [&] { root.transform().setLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0))); }},
        {"middle turned by Euler angles", [&] { middle.transform().setLocalEulerAngles({0, 0, 40}); }},
        {"middle scaled", [&] { middle.transform().setLocalScale({2, 1, 0.5f}); }},
        {"middle placed in the world", [&] { middle.transform().setPosition({-4, 0, 9}); }},
        {"middle turned in the world", [&] { middle.transform().setRotation(glm::angleAxis(-1.1f, glm::vec3(1, 0, 0))); }},
        {"middle moved under another parent", [&] { middle.setParent(&elsewhere); }},
        {"middle moved back, keeping its place", [&] { middle.setParent(&root, true); }},
    };
    // Read before the change: the world matrix (so every kept value is fresh), or only the rotation after a
    // move above (a fresh rotation under a stale matrix, as world labels leave it).
    for (const bool rotationOnly : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (rotationOnly ? ", only the rotation read before" : ""));
            if (rotationOnly) {
                root.transform().setLocalPosition(root.transform().localPosition() + glm::vec3(0.5f, 0, 0));
                (void)leaf.transform().rotation();
            } else {
                (void)leaf.transform().position();
            }
            c.change();
            EXPECT_TRUE(sameMatrix(leaf.transform().localToWorld(), composed(leaf)));
            EXPECT_TRUE(sameMatrix(middle.transform().localToWorld(), composed(middle)));
            EXPECT_NEAR(glm::distance(leaf.transform().position(), glm::vec3(composed(leaf)[3])), 0.0f, 1e-4f);
            EXPECT_NEAR(std::abs(glm::dot(leaf.transform().rotation(), composedRotation(leaf))), 1.0f, 1e-5f);
            EXPECT_NEAR(std::abs(glm::dot(middle.transform().rotation(), composedRotation(middle))), 1.0f, 1e-5f);
        }
    }
}

} // namespace
