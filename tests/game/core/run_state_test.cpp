// The run state's defaults and events, and the Singlton lookup sequence.
#include <gtest/gtest.h>

#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/core/singlton.h"
#include "support/test_engine.h"

namespace {

using testing_support::TestEngine;

// Pins the values that a run starts from and the key texts under which times are stored.
TEST(GameManagerTest, DefaultsAndConstants) {
    TestEngine t;
    EXPECT_EQ(GameManager::amountPerItem, 50);
    EXPECT_EQ(GameManager::welthStatus, welthStatus::Poor);
    EXPECT_FALSE(GameManager::isControllerOn);
    EXPECT_FALSE(GameManager::isGameOver);
    EXPECT_EQ(GameManager::JsonData, nullptr);
    // Fixes the enum's numbering: a value inserted before Bling would shift it and fail here.
    EXPECT_EQ(static_cast<int>(welthStatus::Bling), 6);
    EXPECT_EQ(GameConstants::spinTimeKey, "SpinTime");
    EXPECT_EQ(GameConstants::DailyRewardTimeKey, "DailyRewardTime");
    EXPECT_EQ(GameConstants::spinFirstTime, "spinFirstTime");
    EXPECT_EQ(GameConstants::totalSpins, 5);
}

struct Subscriber {
    int wins = 0;
    void onWin() { ++wins; }
};

TEST(GameManagerTest, WinEventFollowsTheRegistrationRules) {
    TestEngine t;
    GameManager::CallOnGameWin(); // nobody listens: nothing happens
    Subscriber s;
    GameManager::RegisterOnGameWin(&s, &Subscriber::onWin);
    // A second registration of the same method is kept, so one win counts twice. Removing one
    // leaves the other: 2 + 1 = 3.
    GameManager::RegisterOnGameWin(&s, &Subscriber::onWin);
    GameManager::CallOnGameWin();
    EXPECT_EQ(s.wins, 2);
    GameManager::DeRegisterOnGameWin(&s, &Subscriber::onWin);
    GameManager::CallOnGameWin();
    EXPECT_EQ(s.wins, 3);
    Subscriber never;
    // Removing a handler that was never registered leaves the list empty and does not fail.
    GameManager::DeRegisterOnGameOver(&never, &Subscriber::onWin);
    EXPECT_EQ(GameManager::OnGameOver.size(), 0u);
}

// Passing the class to its own base gives it an instance pointer separate from that of other
// singletons.
class Facade : public CoustomAdsScriptsByQZ::Singlton<Facade> {
public:
    int id = 0;
};

TEST(SingltonTest, FindsThenMarksThenDestroysALaterCopy) {
    TestEngine t;
    // The id is captured by value because the returned builder outlives this call.
    auto scene = [](int id) {
        return [id](engine::Engine& e) { e.create("AdObject").add<Facade>().id = id; };
    };
    t.load("First", scene(1));
    // The pointer is static and can outlast a test, so the sequence starts from a known null.
    Facade::instance = nullptr;

    Facade* first = Facade::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1);
    EXPECT_FALSE(t->survivesLoads(first->gameObject())) << "the first access only remembers";
    EXPECT_EQ(Facade::Instance(), first);
    EXPECT_TRUE(t->survivesLoads(first->gameObject())) << "the second access marks it";

    // The first object was marked by the second access, so it survives this load and two copies
    // now exist.
    t.load("Second", scene(2));
    engine::Ref<Facade> copy = t->findFirstActive<Facade>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->id, 2) << "the new scene's copy is found first";
    EXPECT_EQ(Facade::Instance(), first);
    // The copy is checked after a frame, when its destruction has taken effect. The Ref then reads
    // as empty, where a plain pointer would dangle.
    t.frames(1);
    EXPECT_FALSE(copy) << "the copy's component is destroyed";
    EXPECT_NE(t->findActive("AdObject"), nullptr) << "but not its object";
    EXPECT_EQ(Facade::Instance(), first);

    // Forgets the component before the engine that owns it goes away at the end of the test.
    Facade::instance = nullptr;
}

TEST(SingltonTest, NoComponentLoadedGivesNull) {
    TestEngine t;
    t.load("Empty", [](engine::Engine& e) { e.create("Nothing"); });
    Facade::instance = nullptr;
    EXPECT_EQ(Facade::Instance(), nullptr);
}

} // namespace
