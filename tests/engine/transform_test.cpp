// World placements are kept between changes: whatever changes a transform, or
// one above it, must show in the world values of it and everything below it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

// A glide recomposes only the translation column, when read or (glideTo) at once; the world matrices must still
// be what a full composition gives, to the last bit (dumps print positions, where the sign of a zero shows), whatever the order things are
// moved and read in: translations crossing zero or landing on either zero, turns, scales, a new parent, parts
// switched off and on, values that are not finite, and parents composed several times between two reads of a child.
TEST(TransformTest, GlidesComposeTheSameBitsAsAFullComposition) {
    testing_support::TestEngine t;
    t.load("transforms", [](engine::Engine&) {});
    GameObject& root = t->create("root");
    GameObject& mover = t->create("mover", &root);
    GameObject& body = t->create("body", &mover);
    GameObject& other = t->create("other");
    std::vector<GameObject*> all{&root, &mover, &body, &other};
    for (int i = 0; i < 4; ++i) all.push_back(&t->create("part", i % 2 ? &body : &mover));
    const std::vector<GameObject*> parents{&root, &mover, &body, &other};

    std::mt19937 random(7);
    const auto pick = [&](auto& list) { return list[random() % list.size()]; };
    const float inf = std::numeric_limits<float>::infinity();
    const float plain[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.25f, 3.0f, 1e-30f};
    const auto value = [&] {
        const unsigned r = random() % 100;
        if (r == 0) return inf;
        if (r == 1) return std::numeric_limits<float>::quiet_NaN();
        if (r < 40) return plain[random() % std::size(plain)];
        return std::uniform_real_distribution<float>(-3.0f, 3.0f)(random);
    };
    const auto vec = [&] { return glm::vec3(value(), value(), value()); };
    for (GameObject* o : all) o->transform().setLocalPosition(glm::vec3(0.5f, 0.25f, 1.0f));

    for (int step = 0; step < 6000; ++step) {
        GameObject& o = *pick(all);
        engine::Transform& tr = o.transform();
        const unsigned what = random() % 100;
        if (what < 70) {
            // Mostly small glides, some across zero or onto a zero of either sign.
            glm::vec3 p = tr.localPosition();
            const int axis = static_cast<int>(random() % 3);
            p[axis] = what < 50 && std::isfinite(p[axis]) ? p[axis] + std::uniform_real_distribution<float>(-0.4f, 0.4f)(random)
                                                          : value();
            if (random() % 2) {
                tr.setLocalPosition(p);
            } else {
                tr.glideTo(p);
            }
        } else if (what < 82) {
            // Axes with negative zeros give rotations whose zeros are negative too.
            const glm::vec3 axes[] = {glm::normalize(glm::vec3(0.3f, 1.0f, -0.2f)), {-0.0f, 1.0f, -0.0f},
                                      {1.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, 1.0f}};
            tr.setLocalRotation(random() % 5 ? glm::angleAxis(value(), axes[random() % std::size(axes)])
                                             : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        } else if (what < 92) {
            tr.setLocalScale(random() % 2 ? vec() : glm::vec3(1.0f, -1.0f, 2.0f));
        } else if (what < 95 && &o != &root && &o != &other) {
            GameObject* to = pick(parents);
            o.setParent(to, random() % 2 == 0);
        } else if (what < 98) {
            o.setActive(!o.activeSelf()); // a glide leaves what is switched off to be composed when read
        }
        // Read some of them, so parents often compose more than once between two reads of a child.
        if (random() % 3 == 0) (void)pick(all)->transform().world();
        if (step % 7 == 0) {
            for (GameObject* x : all) {
                const glm::mat4 kept = x->transform().localToWorld(), afresh = composed(*x);
                ASSERT_EQ(std::memcmp(&kept, &afresh, sizeof kept), 0) << "step " << step << ", " << x->name();
            }
        }
    }
}

} // namespace
