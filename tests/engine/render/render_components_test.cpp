// The render components simulate on their own (headless too): particles,
// trails, animator parameters and clips, audio sources; the gradient they share.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/animator.h"
#include "engine/render/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/gradient.h"
#include "engine/render/particle_effect.h"
#include "engine/render/procedural_motions.h"
#include "engine/render/trail_renderer.h"
#include "support/test_engine.h"

namespace {

using engine::Color;
using testing_support::TestEngine;

TEST(Gradient, EvaluatesBetweenAndBeyondItsKeys) {
    const engine::Gradient g({{1.0f, {0, 0, 1, 1}}, {0.0f, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 0}}}); // unsorted on purpose
    // Times outside the keys take the nearest end key's colour. Between keys all four channels
    // blend: 0.25 is halfway from opaque red to transparent green, giving (0.5, 0.5, 0, 0.5).
    struct Case {
        float t;
        Color want;
    } cases[] = {
        {-1.0f, {1, 0, 0, 1}}, {0.0f, {1, 0, 0, 1}}, {0.25f, {0.5f, 0.5f, 0, 0.5f}},
        {0.5f, {0, 1, 0, 0}},  {0.75f, {0, 0.5f, 0.5f, 0.5f}}, {2.0f, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const Color got = g.evaluate(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-5f);
        EXPECT_NEAR(got.g, c.want.g, 1e-5f);
        EXPECT_NEAR(got.b, c.want.b, 1e-5f);
        EXPECT_NEAR(got.a, c.want.a, 1e-5f);
    }
    engine::Gradient fixed = g;
    fixed.mode = engine::Gradient::Mode::Fixed;
    // In Fixed mode there is no blending: 0.4 lies between the keys at 0 and 0.5 and takes the
    // earlier key's colour unchanged.
    EXPECT_EQ(fixed.evaluate(0.4f), (Color{1, 0, 0, 1}));
    // A gradient without keys must still evaluate, and gives a default Color.
    EXPECT_EQ(engine::Gradient().evaluate(0.3f), Color{});
}

// Loads a one-second effect with bursts of 12 at 0 s and 5 at 0.5 s, and a nested effect with a
// burst of 3. Both lifetime bounds are 0.5, so particle counts at a given time are exact. Tests
// change the fields before calling play().
struct Effects : ::testing::Test {
    TestEngine t;
    engine::ParticleEffect* effect = nullptr;
    engine::ParticleEffect* child = nullptr;

    void SetUp() override {
        t.load("fx", [this](engine::Engine& e) {
            auto& o = e.create("Burst");
            effect = &o.add<engine::ParticleEffect>();
            effect->duration = 1.0f;
            effect->startLifetime = {0.5f, 0.5f};
            effect->bursts = {{0.0f, 12}, {0.5f, 5}};
            auto& c = e.create("Inner", &o);
            c.setActive(false); // play() reaches inactive children too, like setting a burst count does
            child = &c.add<engine::ParticleEffect>();
            child->bursts = {{0.0f, 3}};
        });
    }
};

TEST_F(Effects, BurstsEmitTheirCountsAtTheirTimesAndTheCycleEnds) {
    EXPECT_FALSE(effect->isPlaying());
    effect->play();
    EXPECT_EQ(effect->particleCount(), 12); // the burst at 0 shows at once
    EXPECT_EQ(child->particleCount(), 3);
    t.run(0.45);
    EXPECT_EQ(effect->particleCount(), 12);
    // The clock is now at 0.55 s, so the 12 have gone and the 5 are alive. The checks sit a little
    // to either side of 0.5 s, so they don't depend on which step handles the boundary.
    t.run(0.1); // the first burst's particles die at 0.5 s, the second burst fires
    EXPECT_EQ(effect->particleCount(), 5);
    // At 1.05 s the one-second cycle is over, so emission has ended; the extra 0.2 s below leaves
    // time for the last particles to be gone too.
    t.run(0.5);
    EXPECT_FALSE(effect->isEmitting());
    t.run(0.2);
    EXPECT_EQ(effect->particleCount(), 0);
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(Effects, WhereNothingDrawsTheCycleRunsWithoutParticles) {
    t->setDrawsNothing(true);
    effect->play();
    EXPECT_TRUE(effect->isEmitting());
    // A direct emit() is held back just like the bursts, while the effect still counts as
    // emitting.
    effect->emit(5);
    EXPECT_EQ(effect->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 0);
    t.run(0.55); // past the second burst
    EXPECT_EQ(effect->particleCount(), 0);
    EXPECT_TRUE(effect->isEmitting());
    t.run(0.5);
    EXPECT_FALSE(effect->isEmitting()) << "the cycle ends as it does with particles";
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(Effects, ChangedBurstCountsApplyToTheNextPlayAndStopCanClear) {
    effect->bursts[0].count = 40;
    effect->play();
    EXPECT_EQ(effect->particleCount(), 40);
    effect->stop();
    // After stop() the effect no longer counts as playing even though its 40 particles are still
    // alive, so isPlaying() can't be used to tell whether particles remain.
    EXPECT_FALSE(effect->isPlaying());
    t.frames(1);
    EXPECT_EQ(effect->particleCount(), 40); // particles alive fly on
    // With the second argument true, the living particles are removed at once, without waiting for
    // a frame.
    effect->stop(true, true);
    EXPECT_EQ(effect->particleCount(), 0);
    // The limit cuts a burst short: 40 are asked for and 10 appear.
    effect->maxParticles = 10;
    effect->play();
    EXPECT_EQ(effect->particleCount(), 10);
}

TEST_F(Effects, LoopingRestartsBurstsAndRateEmitsOverTime) {
    effect->bursts = {{0.0f, 4}};
    effect->looping = true;
    effect->emissionRate = 30.0f;
    // Lifetimes of 5 s outlast the 2.5 s run, so nothing expires and the count equals everything
    // emitted: 12 from bursts plus 30 * 2.5 = 75 from the rate, 87 in all.
    effect->startLifetime = {5.0f, 5.0f};
    effect->play(false);
    t.run(2.5);
    // 3 bursts (at 0, 1 and 2 s) and about 75 from the rate.
    EXPECT_NEAR(effect->particleCount(), 3 * 4 + 75, 2);
    EXPECT_TRUE(effect->isEmitting());
}

// Before each frame the test copies the particle list and advances the copy by its own simple
// rules, then requires the engine's list to match it. The comparison is exact, so the order of the
// arithmetic is part of what is checked, as is the order of the list after removals.
TEST_F(Effects, AStepFliesEveryParticleAndTheLastTakesTheSpotOfOneThatExpires) {
    // Lifetimes spread so that some expire in most steps, wherever they are in the list.
    effect->bursts = {{0.0f, 60}, {0.2f, 30}};
    effect->startLifetime = {0.1f, 0.6f};
    effect->gravity = {0.5f, -6.0f, 1.5f};
    effect->play(false);
    const float dt = TestEngine::kStep;
    int expiredSteps = 0;
    for (int step = 0; step < 55; ++step) {
        std::vector<engine::ParticleEffect::Particle> want = effect->particles();
        // There is no increment in the loop header because a removal moves the last particle into
        // slot i. That particle has not been stepped yet, so the same index must be visited again.
        for (std::size_t i = 0; i < want.size();) {
            auto& p = want[i];
            p.age += dt;
            // Expiry is tested after ageing and before moving, so a particle whose age reaches its
            // lifetime in this step is dropped without a final move.
            if (p.age >= p.lifetime) {
                p = want.back();
                want.pop_back();
                continue;
            }
            // Velocity is updated first and the new velocity then moves the particle. Swapping
            // these two lines would give different positions and break the exact match.
            p.velocity += effect->gravity * dt;
            p.position += p.velocity * dt;
            p.rotation += p.spin * dt;
            ++i;
        }
        // Must be read before the frame runs, while particleCount() still gives the count from
        // before the step.
        const bool expires = want.size() < static_cast<std::size_t>(effect->particleCount());
        expiredSteps += expires ? 1 : 0;
        t.frames(1);
        const std::vector<engine::ParticleEffect::Particle> got = effect->particles();
        // A burst appends its particles after the ones that flew on.
        ASSERT_GE(got.size(), want.size()) << "step " << step;
        // Just the predicted particles are compared; anything past want.size() was born in this
        // step and has no earlier state to predict from.
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", particle " << i);
            EXPECT_EQ(got[i].age, want[i].age);
            EXPECT_EQ(got[i].lifetime, want[i].lifetime);
            EXPECT_EQ(got[i].size, want[i].size);
            EXPECT_EQ(got[i].spin, want[i].spin);
            EXPECT_EQ(got[i].rotation, want[i].rotation);
            EXPECT_EQ(got[i].position, want[i].position);
            EXPECT_EQ(got[i].velocity, want[i].velocity);
        }
    }
    // Guards the test itself: if particles expired in too few steps, the removal path would hardly
    // be exercised and the comparisons above would prove little.
    EXPECT_GT(expiredSteps, 10);
    // The last burst is at 0.2 s and lives at most 0.6 s, so the list is empty after about 0.8 s,
    // which the 55 steps have to outlast.
    EXPECT_EQ(effect->particleCount(), 0);
}

TEST_F(Effects, ColourOverLifetimeMultipliesTheStartColour) {
    effect->startColor = {1, 1, 1, 0.5f};
    effect->useColorOverLifetime = true;
    effect->colorOverLifetime = engine::Gradient::between({1, 0, 0, 1}, {0, 0, 1, 0});
    effect->startLifetime = {1.0f, 1.0f};
    effect->gravity = {0, 0, 0};
    effect->play(false);
    // Half of the 1 s lifetime. Nothing has expired yet, so no removal has reordered the list and
    // the front particle is still one from the burst at 0 s.
    t.run(0.5);
    platform::ParticleBatch batch;
    effect->appendTo(batch);
    ASSERT_FALSE(batch.particles.empty());
    const Color c = batch.particles.front().color;
    EXPECT_NEAR(c.r, 0.5f, 0.03f);
    EXPECT_NEAR(c.b, 0.5f, 0.03f);
    // The start alpha 0.5 times the gradient's alpha 0.5 at mid-life gives 0.25. Replacing the
    // start colour instead of multiplying would give 0.5.
    EXPECT_NEAR(c.a, 0.25f, 0.02f);
}

TEST(Trail, KeepsPointsForItsTimeAndFadesTowardTheEnd) {
    TestEngine t;
    engine::TrailRenderer* trail = nullptr;
    t.load("trail", [&](engine::Engine& e) {
        trail = &e.create("Comet").add<engine::TrailRenderer>();
        trail->time = 0.5f;
        trail->startWidth = 1.0f;
        trail->endWidth = 0.0f;
        trail->minVertexDistance = 0.1f;
    });
    for (int i = 0; i < 60; ++i) {
        trail->transform().setPosition({static_cast<float>(i) * 0.06f, 0, 0});
        t.frames(1);
    }
    // One frame's move is under minVertexDistance, two are over it; only the last 0.5 s stay.
    EXPECT_LE(trail->points().size(), 16u);
    EXPECT_GE(trail->points().size(), 14u);
    std::vector<platform::TrailPoint> out;
    trail->appendTo(out);
    ASSERT_GE(out.size(), 2u);
    // Points come out from the oldest to the newest, so the front is the thin tail, near endWidth,
    // and the back is the head, at startWidth.
    EXPECT_LT(out.front().width, out.back().width);
    EXPECT_FLOAT_EQ(out.back().width, 1.0f); // the head, at the object
    EXPECT_FLOAT_EQ(out.back().position.x, 59 * 0.06f);
    trail->clear();
    EXPECT_TRUE(trail->points().empty());
}

// Covers the two ways parameters drive an animator: a float that a motion reads continuously, and
// a trigger that starts the clip of the same name. The leg objects are found by the names given to
// the motion.
TEST(AnimatorParameters, DriveMotionsAndTriggersStartClipsOnce) {
    TestEngine t;
    engine::Animator* anim = nullptr;
    t.load("anim", [&](engine::Engine& e) {
        auto& body = e.create("Runner");
        e.create("LeftLeg", &body);
        e.create("RightLeg", &body);
        anim = &body.add<engine::Animator>();
        anim->addMotion(engine::motions::walkCycle({"LeftLeg"}, {"RightLeg"}));
        anim->addClip("Win", 0.5f, engine::motions::hop("", 2.0f));
    });
    // Parameters that were never set read as zero and false rather than failing.
    EXPECT_EQ(anim->getFloat("Speed"), 0.0f);
    EXPECT_FALSE(anim->getBool("Good"));
    anim->setBool("Good", true);
    EXPECT_TRUE(anim->getBool("Good"));

    // The angle of the rotation away from rest, positive whichever way the leg swings, so one
    // maximum covers both directions.
    auto leftAngle = [&] { return glm::angle(anim->gameObject().find("LeftLeg")->transform().localRotation()); };
    t.run(0.5);
    EXPECT_LT(leftAngle(), 1e-3f); // no speed, no swing
    anim->setFloat("Speed", 2.0f);
    // The peak over 60 frames is used because a single frame could catch the leg as it passes
    // through its rest position.
    float most = 0.0f;
    for (int i = 0; i < 60; ++i) {
        t.frames(1);
        most = std::max(most, leftAngle());
    }
    EXPECT_GT(most, glm::radians(10.0f));
    EXPECT_LE(most, glm::radians(30.5f));

    // A trigger starts its clip once; the hop rises and lands where it began.
    anim->setTrigger("Win");
    EXPECT_TRUE(anim->isTriggerSet("Win"));
    // Setting a trigger starts nothing by itself: the next frame takes it, which clears it and
    // starts the clip.
    t.frames(1);
    EXPECT_FALSE(anim->isTriggerSet("Win"));
    EXPECT_TRUE(anim->isPlaying("Win"));
    // A little over 0.2 s into the 0.5 s clip the hop is close to its top of 2, so the height is
    // well above 1. The further 0.4 s goes past the clip's end.
    t.run(0.2);
    EXPECT_GT(anim->transform().localPosition().y, 1.0f);
    t.run(0.4);
    EXPECT_FALSE(anim->isPlaying("Win"));
    EXPECT_NEAR(anim->transform().localPosition().y, 0.0f, 1e-5f);
    // The count still includes the trigger after a clip has taken it, so it tells how often it was
    // set, not whether it is set now.
    EXPECT_EQ(anim->triggerCount("Win"), 1);
    // A trigger no clip takes stays set until reset.
    anim->setTrigger("Lose");
    t.frames(2);
    EXPECT_TRUE(anim->isTriggerSet("Lose"));
    anim->resetTrigger("Lose");
    EXPECT_FALSE(anim->isTriggerSet("Lose"));
}

TEST(AudioSources, PlayStopVolumeAndTheMusicSource) {
    TestEngine t;
    // The audio system has to be in place before the scene loads, because the music source starts
    // playing during the load.
    auto& audio = t->addSystem<engine::AudioSystem>(std::make_unique<platform::SilentAudio>());
    // The cast holds because the service is the SilentAudio object handed over in the line above;
    // it gives access to the recorded voices and music state.
    auto& silent = static_cast<platform::SilentAudio&>(audio.service());
    engine::AudioSource* bounce = nullptr;
    engine::AudioSource* music = nullptr;
    t.load("audio", [&](engine::Engine& e) {
        bounce = &e.create("Ball").add<engine::AudioSource>();
        bounce->clip = "bounce";
        auto& bg = e.create("BgSound");
        music = &bg.add<engine::AudioSource>();
        music->clip = "music";
        music->music = true;
        music->loop = true;
        music->playOnAwake = true;
        music->volume = 0.5f;
    });
    EXPECT_TRUE(silent.musicPlaying());
    EXPECT_EQ(silent.musicClip(), "music");
    EXPECT_FLOAT_EQ(silent.musicVolume(), 0.5f);
    EXPECT_TRUE(music->isPlaying());

    music->volume = 0.25f; // a field write reaches the music by the end of the frame
    t.frames(1);
    EXPECT_FLOAT_EQ(silent.musicVolume(), 0.25f);

    bounce->volume = 0.8f;
    bounce->play();
    ASSERT_EQ(silent.voices().size(), 1u);
    EXPECT_EQ(silent.voices().back().clip, "bounce");
    EXPECT_FLOAT_EQ(silent.voices().back().volume, 0.8f);
    bounce->loop = true;
    bounce->play();
    EXPECT_TRUE(bounce->isPlaying());
    // The silent service keeps stopped voices in its list, so the front entry is the first sound,
    // now marked stopped, and the replacement comes after it.
    EXPECT_TRUE(silent.voices().front().stopped); // playing again replaces the old sound
    bounce->gameObject().setActive(false);         // disabling stops it
    EXPECT_FALSE(bounce->isPlaying());

    bounce->clip = "no such clip";
    // The object is made active again first, so that the failure to play below comes from the
    // unknown clip and not from the object being inactive.
    bounce->gameObject().setActive(true);
    bounce->play();
    EXPECT_FALSE(bounce->isPlaying());
    music->gameObject().setActive(false);
    EXPECT_FALSE(silent.musicPlaying());
}

TEST(CameraProjection, WorldToScreenAndBackAgree) {
    TestEngine t;
    engine::Camera* cam = nullptr;
    t.load("cam", [&](engine::Engine& e) {
        auto& o = e.create("camGame");
        o.transform().setPosition({0, 2, -5});
        cam = &o.add<engine::Camera>();
    });
    // Straight ahead lands in the middle of the 540x960 screen; +X is to the right, +Y up.
    const glm::vec3 centre = cam->worldToScreenPoint({0, 2, 5});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    // The z of a screen point is the distance in front of the camera in world units: from z = -5
    // to z = 5 is 10.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    const glm::vec3 right = cam->worldToScreenPoint({1, 3, 5});
    EXPECT_GT(right.x, 270.0f);
    EXPECT_GT(right.y, 480.0f);
    // The depth in right.z goes back in with x and y; without it a pixel would describe a whole
    // ray instead of one point.
    const glm::vec3 back = cam->screenToWorldPoint(right);
    EXPECT_NEAR(back.x, 1.0f, 1e-3f);
    EXPECT_NEAR(back.y, 3.0f, 1e-3f);
    EXPECT_NEAR(back.z, 5.0f, 1e-3f);
    EXPECT_LT(cam->worldToScreenPoint({0, 2, -9}).z, 0.0f); // behind
    cam->orthographic = true;
    cam->orthographicSize = 4.0f;
    // In orthographic mode the size is half the visible height, so with the camera at y = 2 the
    // top edge is at 2 + 4 = 6, whatever the point's depth.
    EXPECT_NEAR(cam->worldToScreenPoint({0, 6, 1}).y, 960.0f, 1e-3f); // the top edge is 4 units up
}

} // namespace

namespace {

// Parts are looked up once and kept: each copy of a template moves its own, and a part that is
// destroyed is looked up again, so its replacement moves.
TEST(AnimatorParts, CopiesMoveTheirOwnPartsAndAReplacedPartIsFoundAgain) {
    TestEngine t;
    engine::GameObject* copies[2] = {};
    t.load("anim", [&](engine::Engine& e) {
        auto& runner = e.createTemplate("Runner");
        e.create("Leg", &runner);
        auto& anim = runner.add<engine::Animator>();
        anim.setFloat("Speed", 2.0f);
        anim.addMotion(engine::motions::walkCycle({"Leg"}, {}));
        // The speed and the motion were set on the template alone, so the copies can swing their
        // legs only if instantiate() carries both over.
        copies[0] = &e.instantiate(runner);
        copies[1] = &e.instantiate(runner);
    });
    // Looks the leg up by name on every call rather than keeping a pointer, since one copy's leg
    // is destroyed and replaced further down.
    auto swing = [](engine::GameObject* o) { return glm::angle(o->find("Leg")->transform().localRotation()); };
    auto most = [&](engine::GameObject* o) {
        float m = 0.0f;
        // These frames advance the whole engine, so the other copies keep animating while one is
        // measured.
        for (int i = 0; i < 40; ++i) {
            t.frames(1);
            m = std::max(m, swing(o));
        }
        return m;
    };
    EXPECT_GT(most(copies[0]), glm::radians(5.0f));
    EXPECT_GT(most(copies[1]), glm::radians(5.0f));
    // A copy of a copy that has run already moves its own leg too.
    engine::GameObject& third = t->instantiate(*copies[0]);
    EXPECT_GT(most(&third), glm::radians(5.0f));

    t->destroy(*copies[1]->find("Leg"));
    // A frame passes between the removal and the new leg, so the animator has to get by without
    // the part before it can find the replacement under the same name.
    t.frames(1);
    t->create("Leg", copies[1]);
    EXPECT_GT(most(copies[1]), glm::radians(5.0f));
}

} // namespace
