// Change events: append, remove the most recent equal entry, raise in order.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/event.h"

namespace {

// Listeners append here as they run, so the entries show both who was called and in what order.
// The log is shared by all tests: SetUp empties it before each one, and a test that raises twice
// empties it in between to judge the second raise alone.
std::vector<std::string> g_calls;

struct Listener {
    std::string name;
    void hit() { g_calls.push_back(name); }
    void other() { g_calls.push_back(name + ".other"); }
    void boom() { throw std::runtime_error("boom"); }
    // The cast to int drops the fraction: 3.0f is logged as "3", where std::to_string on the float
    // would give "3.000000".
    void value(bool b, float f) { g_calls.push_back(name + (b ? ":true:" : ":false:") + std::to_string(int(f))); }
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Listener a{"a"}, b{"b"};
    engine::Event<> e;
};

TEST_F(EventTest, RaisingAnEmptyEventDoesNothing) {
    e.raise();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventTest, DuplicatesAreCalledTwiceAndOneRemovalLeavesOne) {
    e.add(&a, &Listener::hit);
    e.add(&b, &Listener::hit);
    e.add(&a, &Listener::hit);
    e.raise();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "a"}));
    g_calls.clear();
    // The list is a, b, a here. Taking the last a leaves a, b, while taking the first would leave
    // b, a, so the order checked below tells the two apart.
    e.remove(&a, &Listener::hit);
    e.raise();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b"})) << "the most recent equal entry goes";
}

TEST_F(EventTest, EqualityIsSameMethodOfSameObject) {
    e.add(&a, &Listener::hit);
    e.remove(&b, &Listener::hit);   // other object
    e.remove(&a, &Listener::other); // other method
    e.raise();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventTest, AnExceptionStopsTheRaiseAndPropagates) {
    e.add(&a, &Listener::hit);
    e.add(&a, &Listener::boom);
    e.add(&b, &Listener::hit);
    EXPECT_THROW(e.raise(), std::runtime_error);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventTest, ChangesDuringARaiseApplyFromTheNextRaise) {
    struct SelfRemover {
        engine::Event<>* ev;
        void run() {
            g_calls.push_back("r");
            // Both edits happen while raise() is still calling the entries. This raise must
            // neither skip a nor reach later; the list then holds a, later for the second raise.
            ev->remove(this, &SelfRemover::run);
            ev->add(this, &SelfRemover::later);
        }
        void later() { g_calls.push_back("later"); }
    } r{&e};
    e.add(&r, &SelfRemover::run);
    e.add(&a, &Listener::hit);
    e.raise();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r", "a"}));
    g_calls.clear();
    e.raise();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "later"}));
}

TEST_F(EventTest, ArgumentsReachEveryCallback) {
    engine::Event<bool, float> ev;
    ev.add(&a, &Listener::value);
    ev.add(&b, &Listener::value);
    ev.raise(true, 3.0f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:true:3", "b:true:3"}));
}

} // namespace
