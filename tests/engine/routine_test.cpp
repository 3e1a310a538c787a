// Routines: when they resume, when they stop, and delayed calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component.h"
#include "support/test_engine.h"

namespace {

using engine::Component;
using engine::Routine;
using testing_support::TestEngine;

// Each routine below leaves its trace in log, ticks or calls, so a test can tell from outside how
// far it has run.
class Runner : public Component {
public:
    std::vector<std::string> log;
    bool flag = false;
    int ticks = 0;
    int calls = 0;

    // Passes through three kinds of wait in turn: a frame, a time and a condition. The last log
    // entry therefore names the wait the routine has got past.
    Routine waits() {
        log.push_back("begin");
        co_await engine::nextFrame();
        log.push_back("frame");
        co_await engine::seconds(0.5);
        log.push_back("half");
        co_await engine::until([this] { return flag; });
        log.push_back("flag");
    }
    // Never ends by itself, so it stays registered until something stops it. The count goes up
    // before the wait, so the step run by the start call already makes ticks 1.
    Routine ticker() {
        for (;;) {
            ++ticks;
            co_await engine::nextFrame();
        }
    }
    Routine inner() {
        log.push_back("inner");
        co_await engine::seconds(0.1);
        log.push_back("inner done");
    }
    Routine outer() {
        co_await inner();
        log.push_back("outer done");
    }
    Routine instant() {
        log.push_back("instant");
        co_return;
    }
    Routine outerOfInstant() {
        co_await instant();
        log.push_back("after instant");
    }
    void ping() { ++calls; }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The raw pointer stays usable only as long as the object lives; a test that destroys the
        // object must not read runner after that.
        t.load("S", [&](engine::Engine& e) { runner = &e.create("R").add<Runner>(); });
        t.frames(1);
    }
    TestEngine t;
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsWithinTheStartCallAndWaitsResumeInLaterFrames) {
    runner->startRoutine(runner->waits());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
    t.frames(1);
    EXPECT_EQ(runner->log.back(), "frame");
    // Half a second falls between the two runs: 0.45 s is short of it, and 0.45 + 0.1 = 0.55 s is
    // past it, so neither check sits on the boundary.
    t.run(0.45);
    EXPECT_EQ(runner->log.back(), "frame");
    t.run(0.1);
    EXPECT_EQ(runner->log.back(), "half");
    // The flag is still false, so frames alone must not get the routine past its condition.
    t.frames(3);
    EXPECT_EQ(runner->log.back(), "half");
    runner->flag = true;
    t.frames(1);
    EXPECT_EQ(runner->log.back(), "flag");
    // A routine that has run to its end leaves the count without being stopped.
    EXPECT_EQ(t->routines().count(), 0u);
}

TEST_F(RoutineTest, StartedDuringAnUpdateItWaitsForTheNextFrame) {
    // The done flag limits the start to one frame; without it the second frame would start another
    // pair and spoil the counts.
    struct Starter : Component {
        Runner* runner = nullptr;
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            runner->startRoutine(runner->ticker());
            runner->startRoutine(runner->waits());
        }
    };
    t->create("Starter").add<Starter>().runner = runner;
    t.frames(1);
    EXPECT_EQ(runner->ticks, 1) << "its first step only, not a second one in the same frame";
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
    t.frames(1);
    EXPECT_EQ(runner->ticks, 2);
    EXPECT_EQ(runner->log.back(), "frame");
    // The wait began in the frame that logged "frame". After 29 more, 0.483 s have passed; the
    // thirtieth reaches 0.5 s.
    t.frames(29); // 29/60 s
    EXPECT_EQ(runner->log.back(), "frame") << "half a second counts from the frame it began waiting";
    t.frames(1);
    EXPECT_EQ(runner->log.back(), "half");
}

TEST_F(RoutineTest, ResumesOncePerFrameAndStopsWhenTheObjectIsDeactivated) {
    runner->startRoutine(runner->ticker());
    EXPECT_EQ(runner->ticks, 1);
    t.frames(5);
    // One step from the start call and one for each of five frames make 6.
    EXPECT_EQ(runner->ticks, 6);
    runner->gameObject().setActive(false);
    // No frame runs between the deactivation and this check, so the routine must be gone as soon
    // as setActive returns.
    EXPECT_EQ(t->routines().count(), 0u);
    runner->gameObject().setActive(true);
    t.frames(3);
    EXPECT_EQ(runner->ticks, 6) << "a stopped routine does not come back with its object";
}

TEST_F(RoutineTest, StopsWhenTheObjectIsDestroyedAndOnStopRoutine) {
    const auto id = runner->startRoutine(runner->ticker());
    runner->stopRoutine(id);
    t.frames(2);
    EXPECT_EQ(runner->ticks, 1);
    runner->stopRoutine(id); // safe on an ended routine
    runner->startRoutine(runner->ticker());
    t->destroy(runner->gameObject());
    t.frames(1);
    // Only the engine's count is checked here, as runner may no longer point at a live object.
    EXPECT_EQ(t->routines().count(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineResumesAfterItEnds) {
    runner->startRoutine(runner->outer());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"inner"}));
    // This outlasts the child's 0.1 s wait, and the extra frame leaves room for the parent to
    // resume after it.
    t.run(0.2);
    t.frames(1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"inner", "inner done", "outer done"}));

    runner->log.clear();
    runner->startRoutine(runner->outerOfInstant());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"instant", "after instant"}))
        << "a child that ends in its first step does not cost the parent a frame";
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothing) {
    runner->gameObject().setActive(false);
    // Calling ticker() only makes the routine; its body would first run inside startRoutine. That
    // is why ticks can stay 0 here.
    runner->startRoutine(runner->ticker());
    EXPECT_EQ(runner->ticks, 0);
}

TEST_F(RoutineTest, DelayedCallsRunOnceWhenDueAndCanBeCancelled) {
    runner->invoke(&Runner::ping, 0.5f);
    EXPECT_TRUE(runner->isInvoking());
    t.run(0.4);
    EXPECT_EQ(runner->calls, 0);
    // At 0.6 s in total the call has fallen due. The further second below shows that it does not
    // repeat.
    t.run(0.2);
    EXPECT_EQ(runner->calls, 1);
    t.run(1.0);
    EXPECT_EQ(runner->calls, 1);
    EXPECT_FALSE(runner->isInvoking());

    runner->invokeRepeating(&Runner::ping, 0.0f, 0.25f);
    t.run(1.0);
    // One call is left from the part above, so this asks for at least three more. Calls at 0,
    // 0.25, 0.5 and 0.75 s meet it with one to spare, whichever frame each lands in.
    EXPECT_GE(runner->calls, 4);
    runner->cancelInvoke(&Runner::ping);
    const int before = runner->calls;
    t.run(1.0);
    EXPECT_EQ(runner->calls, before);
}

TEST_F(RoutineTest, DelayedCallOfADestroyedComponentNeverRuns) {
    runner->invoke(&Runner::ping, 0.1f);
    t->destroy(runner->gameObject());
    t.run(0.5); // would crash under the sanitizers if it ran
    SUCCEED();
}

} // namespace
