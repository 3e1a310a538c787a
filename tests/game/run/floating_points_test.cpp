// The "+50" / "-50" that rises from the character at each touch: its text and
// colour by the sign, the rise and fade, and the small pool reused oldest first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text_label.h"
#include "game/run/floating_points.h"
#include "support/test_engine.h"

namespace {

using testing_support::TestEngine;

struct FloatingPointsTest : ::testing::Test {
    TestEngine t;
    engine::GameObject* holder = nullptr;
    FloatingPoints* points = nullptr;

    void SetUp() override {
        t.load("points", [this](engine::Engine& e) {
            holder = &e.create("Character");
            points = &holder->add<FloatingPoints>();
            points->poolSize = 2;
        });
    }

    /// The pool's labels, oldest first.
    std::vector<engine::TextLabel*> labels() const {
        std::vector<engine::TextLabel*> out;
        for (std::size_t i = 0; i < holder->childCount(); ++i) out.push_back(holder->child(i)->get<engine::TextLabel>());
        return out;
    }
};

TEST_F(FloatingPointsTest, AGainAndALossRiseInTheirColoursFadeAndGo) {
    points->show(50);
    t.frames(6);
    points->show(-50);
    auto shown = labels();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->text, "+50");
    EXPECT_EQ(shown[1]->text, "-50");
    // Past 60 % of its time a label fades, still in the colour of its sign.
    t.run(0.6);
    for (auto [label, base] : {std::pair{shown[0], points->gain}, std::pair{shown[1], points->loss}}) {
        SCOPED_TRACE(label->text);
        EXPECT_TRUE(label->gameObject().activeSelf());
        EXPECT_EQ(label->color.r, base.r);
        EXPECT_EQ(label->color.g, base.g);
        EXPECT_EQ(label->color.b, base.b);
        EXPECT_LT(label->color.a, base.a);
        EXPECT_GT(label->color.a, 0.0f);
        EXPECT_GT(label->gameObject().transform().localPosition().y, points->offset.y);
    }
    EXPECT_GT(shown[0]->gameObject().transform().localPosition().y,
              shown[1]->gameObject().transform().localPosition().y); // the older one has risen further
    t.run(0.3);
    EXPECT_FALSE(shown[0]->gameObject().activeSelf());
    EXPECT_FALSE(shown[1]->gameObject().activeSelf());
}

TEST_F(FloatingPointsTest, ThePoolIsReusedOldestFirstAndAReusedLabelTakesItsNewSign) {
    points->show(50);
    points->show(50);
    t.frames(3);
    points->show(-20); // the pool is full: the first label shows the loss from the start
    const auto shown = labels();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->text, "-20");
    EXPECT_EQ(shown[0]->gameObject().transform().localPosition(), points->offset);
    t.run(0.76);
    EXPECT_TRUE(shown[0]->gameObject().activeSelf());
    EXPECT_EQ(shown[0]->color.r, points->loss.r);
    EXPECT_EQ(shown[0]->color.g, points->loss.g);
    EXPECT_LT(shown[0]->color.a, points->loss.a);
    EXPECT_EQ(shown[1]->text, "+50");
    EXPECT_FALSE(shown[1]->gameObject().activeSelf()); // older: its time is up
    points->show(0); // nothing gained still reads as a gain
    EXPECT_EQ(shown[1]->text, "+0");
    t.frames(1);
    EXPECT_EQ(shown[1]->color.g, points->gain.g);
}

} // namespace
