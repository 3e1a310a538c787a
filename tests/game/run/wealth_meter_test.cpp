/*
 * Exercises the points meter on the player: its starting points, how points turn into a tier,
 * clothes, bar, label and animator values, and what touches do to them. The fixture loads a scene
 * with the meter; tests then either set currentPoint and call ChangeStatus themselves, or lay a
 * tagged trigger and move the player onto it so that the contact drives the meter. Results are
 * read from the component and from static GameManager state, and the delayed win and loss events
 * are timed by running the engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/animator.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/run/collectable_item.h"
#include "game/run/player_behavior_controller.h"
#include "game/run/player_controller.h"
#include "game/run/points_text.h"
#include "run_fixture.h"

namespace {

using engine::GameObject;
using platform::HapticKind;

// A player with the meter, an animator whose object holds one clothing object
// per tier plus a body shown in every tier, a meter bar, a points label and
// the two touch effects; and touchable things placed on demand.
class WealthMeterTest : public RunTest {
protected:
    // The tier test indexes this by the numeric value of welthStatus, so the order must follow the
    // enum. It must also match the outfits array in build, which pairs entry 0 with PoorOutFit and
    // entry 6 with billingOutFit.
    static constexpr const char* kTiers[] = {"rags", "jeans", "shirt", "jacket", "suit", "tuxedo", "crown"};

    // Loads a scene and refills the pointers below, so a test may call it repeatedly. The statics
    // are set before the load because the meter takes its threshold from them as it starts. The
    // closing frame lets that start happen: on return with a threshold of 500 the meter already
    // holds 130 points and is dressed.
    void build(int threshold) {
        GameManager::WinningThreshHold = threshold; // as the level's rules would set them
        GameManager::isControllerOn = true;
        t.load("meter", [this](engine::Engine& e) {
            player = &e.create("playerParent");
            player->add<engine::Rigidbody>();
            player->add<engine::SphereCollider>().radius = 0.4f;
            pbc = &player->add<PlayerBehaviorController>();
            GameObject& character = e.create("Character", player);
            anim = &character.add<engine::Animator>();
            pbc->anim = anim;
            pbc->gradient = engine::Gradient::between({1, 0, 0, 1}, {0, 1, 0, 1});
            PlayerBehaviorController::Outfit* outfits[] = {&pbc->PoorOutFit,    &pbc->belowNormalOutFit,
                                                           &pbc->normalOutFit,  &pbc->belowRichOutFit,
                                                           &pbc->richOutFit,    &pbc->busniessOutFit,
                                                           &pbc->billingOutFit};
            for (int i = 0; i < 7; ++i) outfits[i]->push_back(&e.create(kTiers[i], &character));
            pbc->mustOnObjects.push_back(&e.create("body", &character));
            pbc->fill = &e.create("fill").add<engine::Image>();
            pbc->statusTxt = &e.create("statusTxt").add<engine::TextLabel>();
            pbc->moneyColletPS = &e.create("collectFx", player).add<engine::ParticleEffect>();
            pbc->moneyLosePS = &e.create("loseFx", player).add<engine::ParticleEffect>();
        });
        t.frames(1);
    }

    /// A touchable thing tagged `tag` just ahead of the player; touching it hides its holder.
    GameObject& place(const std::string& tag) {
        // The counter is raised here, before the next line uses it: the first thing lies 2 units
        // ahead, the second 4, measured from where the player stands at that moment. So nothing is
        // touched until the player is moved onto it.
        GameObject& holder = t->create("item" + std::to_string(++placed));
        holder.transform().setLocalPosition(player->transform().position() + glm::vec3(0, 0, 2.0f * placed));
        GameObject& touch = t->create(tag, &holder);
        touch.setTag(tag);
        touch.add<engine::BoxCollider>().isTrigger = true;
        touch.add<CollectableItem>().parent = &holder;
        return holder;
    }
    /// Touches a new thing tagged `tag` and lets the contact happen.
    void touch(const std::string& tag) {
        // The player jumps straight onto the thing, and the single frame lets physics report the
        // contact. Every call therefore costs one frame of game time, which the timed tests have
        // to count in.
        GameObject& holder = place(tag);
        player->transform().setPosition(holder.transform().position());
        t.frames(1);
    }

    std::vector<std::string> shownClothes() const {
        std::vector<std::string> out;
        GameObject& c = anim->gameObject();
        for (std::size_t i = 0; i < c.childCount(); ++i) {
            if (c.child(i)->activeSelf()) out.push_back(c.child(i)->name());
        }
        return out;
    }

    GameObject* player = nullptr;
    PlayerBehaviorController* pbc = nullptr;
    engine::Animator* anim = nullptr;
    int placed = 0;
};

TEST_F(WealthMeterTest, EveryRunStartsAtAQuarterOfTheThresholdInBelowNormal) {
    struct Case {
        int threshold, start;
    };
    // The starts are 26 percent of the threshold: 500 gives 130 and 2000 gives 520. For 7500 the
    // product is 1950 but the meter holds 1949, so the values are written out, and the bar is
    // compared with a tolerance (1949 / 7500 is about 0.2599).
    for (const Case& c : {Case{500, 130}, Case{7500, 1949}, Case{2000, 520}}) {
        SCOPED_TRACE(c.threshold);
        build(c.threshold);
        EXPECT_EQ(pbc->pointTheshold, c.threshold);
        EXPECT_EQ(pbc->currentPoint, c.start);
        EXPECT_EQ(GameManager::welthStatus, welthStatus::BelowNormal);
        EXPECT_EQ(shownClothes(), (std::vector<std::string>{"jeans", "body"}));
        EXPECT_EQ(pbc->statusTxt->text, formatGrouped(c.start));
        EXPECT_NEAR(pbc->fill->fillAmount, 0.26f, 0.001f);
    }
}

TEST_F(WealthMeterTest, TiersFallAtTheirBoundaries) {
    struct Case {
        int points;
        welthStatus tier;
        float fill;
        const char* text;
    };
    // With a threshold of 500 the tiers change at 125, 250, 375, 500, 750 and 1000, and the rows
    // sit on both sides of each boundary. The bar is points / threshold held between 0 and 1: 124
    // gives 0.248, -20 gives 0 and 750 gives 1. The label keeps the real points, even when the bar
    // is at its limit.
    const Case cases[] = {
        {-20, welthStatus::Poor, 0.0f, "-20"},       {0, welthStatus::Poor, 0.0f, "00"},
        {5, welthStatus::Poor, 0.01f, "05"},         {124, welthStatus::Poor, 0.248f, "124"},
        {125, welthStatus::BelowNormal, 0.25f, "125"}, {249, welthStatus::BelowNormal, 0.498f, "249"},
        {250, welthStatus::Normal, 0.5f, "250"},     {374, welthStatus::Normal, 0.748f, "374"},
        {375, welthStatus::BelewRich, 0.75f, "375"}, {499, welthStatus::BelewRich, 0.998f, "499"},
        {500, welthStatus::Rich, 1.0f, "500"},       {749, welthStatus::Rich, 1.0f, "749"},
        {750, welthStatus::Business, 1.0f, "750"},   {999, welthStatus::Business, 1.0f, "999"},
        {1000, welthStatus::Bling, 1.0f, "1,000"},   {1300, welthStatus::Bling, 1.0f, "1,300"},
    };
    build(500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        pbc->currentPoint = c.points;
        pbc->ChangeStatus();
        EXPECT_EQ(pbc->welthStatus, c.tier);
        EXPECT_EQ(GameManager::welthStatus, c.tier);
        EXPECT_FLOAT_EQ(pbc->fill->fillAmount, c.fill);
        EXPECT_FLOAT_EQ(pbc->rich, c.fill);
        EXPECT_FLOAT_EQ(anim->getFloat("Rich"), c.fill);
        EXPECT_EQ(pbc->statusTxt->text, c.text);
        const engine::Color expected = pbc->gradient.evaluate(c.fill);
        EXPECT_EQ(pbc->fill->color, expected);
        EXPECT_EQ(pbc->statusTxt->color, expected);
        EXPECT_EQ(shownClothes(),
                  (std::vector<std::string>{kTiers[static_cast<int>(c.tier)], "body"}));
    }
}

TEST_F(WealthMeterTest, TheOutfitChangesOnlyWithTheTier) {
    build(500);
    EXPECT_EQ(shownClothes(), (std::vector<std::string>{"jeans", "body"}));

    pbc->currentPoint = 600; // Rich
    pbc->ChangeStatus();
    EXPECT_TRUE(anim->getBool("Good"));
    EXPECT_EQ(shownClothes(), (std::vector<std::string>{"suit", "body"}));
    // Same tier again: nothing is re-dressed (a hidden part stays hidden).
    anim->setBool("Good", false);
    anim->gameObject().find("body")->setActive(false);
    pbc->currentPoint = 700;
    pbc->ChangeStatus();
    EXPECT_FALSE(anim->getBool("Good"));
    EXPECT_EQ(shownClothes(), (std::vector<std::string>{"suit"}));
    // 800 is past the Rich band, which ends at 749, so dressing runs again and also switches the
    // hidden body back on.
    pbc->currentPoint = 800;
    pbc->ChangeStatus();
    EXPECT_EQ(shownClothes(), (std::vector<std::string>{"tuxedo", "body"}));
}

// The tier field already reads Rich before the first evaluation, so merely comparing old and new
// tier would find no change and leave the rags showing. The bar, label and effects are not
// assigned here, so the start has to work without them.
TEST_F(WealthMeterTest, TheFirstEvaluationDressesEvenOnTheDefaultTier) {
    GameManager::WinningThreshHold = 500;
    PlayerBehaviorController* meter = nullptr;
    engine::Animator* a = nullptr;
    t.load("rich-start", [&](engine::Engine& e) {
        GameObject& p = e.create("playerParent");
        meter = &p.add<PlayerBehaviorController>();
        GameObject& c = e.create("Character", &p);
        a = &c.add<engine::Animator>();
        meter->anim = a;
        meter->richOutFit.push_back(&e.create("suit", &c));
        meter->mustOnObjects.push_back(&e.create("body", &c));
        e.create("rags", &c);
    });
    ASSERT_EQ(meter->welthStatus, welthStatus::Rich);
    meter->currentPoint = 600; // activated, not started: the start evaluation will find Rich
    t.frames(1);
    EXPECT_EQ(meter->welthStatus, welthStatus::Rich);
    EXPECT_FALSE(a->gameObject().find("rags")->activeSelf());
    EXPECT_TRUE(a->gameObject().find("suit")->activeSelf());
    EXPECT_TRUE(a->getBool("Good"));
}

TEST_F(WealthMeterTest, RichAndPoorTouchesMoveThePointsAndHideWhatWasTouched) {
    build(500);
    GameObject& coin = place("MakeRich");
    player->transform().setPosition(coin.transform().position());
    t.frames(1);
    EXPECT_FALSE(coin.activeSelf());
    // A MakeRich touch adds 50 to the starting 130; the MakePoor touch below takes 50 away again.
    EXPECT_EQ(pbc->currentPoint, 180);
    EXPECT_EQ(GameManager::CurrentMoney, 180);
    EXPECT_EQ(anim->triggerCount("pickpocket"), 1);
    EXPECT_TRUE(pbc->moneyColletPS->isEmitting());

    touch("MakePoor");
    EXPECT_EQ(pbc->currentPoint, 130);
    EXPECT_EQ(anim->triggerCount("Lose"), 1);
    EXPECT_TRUE(pbc->moneyLosePS->isEmitting());
    EXPECT_EQ(haptics.played, (std::vector<HapticKind>{HapticKind::Selection, HapticKind::Failure}));

    touch("Untagged");
    EXPECT_EQ(pbc->currentPoint, 130) << "other tags are ignored";
}

// Each touch runs its own half-second timer, and a later touch does not extend an earlier one. The
// second comes just after 0.3 s; 0.21 s later the first timer is over and ends the effect and
// Good, though the second touch is not yet half a second old.
TEST_F(WealthMeterTest, EachTouchEndsItsFeedbackHalfASecondLater) {
    build(500);
    touch("MakeRich");
    t.run(0.3);
    touch("MakeRich");
    EXPECT_TRUE(pbc->moneyColletPS->isEmitting());
    t.run(0.21); // half a second after the first touch
    EXPECT_FALSE(pbc->moneyColletPS->isEmitting());
    EXPECT_FALSE(anim->getBool("Good"));
}

TEST_F(WealthMeterTest, ThreeMorePoorThanRichTouchesLoseTheRunOnce) {
    int overs = 0, wins = 0;
    auto countOver = [&] { ++overs; };
    auto countWin = [&] { ++wins; };
    // Registers while enabled and deregisters when disabled, because the GameManager events are
    // static and outlive the scene that owns this component.
    struct Counter : engine::Component {
        std::function<void()> over, win;
        void onEnable() override {
            GameManager::RegisterOnGameOver(this, &Counter::Over);
            GameManager::RegisterOnGameWin(this, &Counter::Win);
        }
        void onDisable() override {
            GameManager::DeRegisterOnGameOver(this, &Counter::Over);
            GameManager::DeRegisterOnGameWin(this, &Counter::Win);
        }
        void Over() { over(); }
        void Win() { win(); }
    };
    build(500);
    auto& counter = t->create("counter").add<Counter>();
    counter.over = countOver;
    counter.win = countWin;

    touch("MakePoor");
    touch("MakePoor");
    EXPECT_EQ(pbc->currentPoint, 30);
    EXPECT_TRUE(GameManager::isControllerOn);
    EXPECT_FALSE(GameManager::isGameOver);
    touch("MakePoor");
    EXPECT_EQ(pbc->currentPoint, -20);
    EXPECT_EQ(pbc->statusTxt->text, "-20");
    EXPECT_FLOAT_EQ(pbc->fill->fillAmount, 0.0f);
    EXPECT_EQ(GameManager::welthStatus, welthStatus::Poor);
    EXPECT_FALSE(GameManager::isControllerOn);
    EXPECT_TRUE(GameManager::isGameOver);

    // Touches while the loss is under way change nothing, the finish included.
    touch("MakeRich");
    touch("Finish");
    EXPECT_EQ(pbc->currentPoint, -20);
    // The two ignored touches used two frames, so 4.9 s more stays just short of five seconds
    // after the loss, and the next 0.15 s passes it. The 6 s after that would reveal a second
    // report.
    t.run(4.9);
    EXPECT_EQ(overs, 0);
    t.run(0.15);
    EXPECT_EQ(overs, 1);
    t.run(6);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(wins, 0);
}

TEST_F(WealthMeterTest, TheFinishWinsWhateverThePointsAndOnlyOnce) {
    int wins = 0;
    struct Counter : engine::Component {
        int* wins = nullptr;
        void onEnable() override { GameManager::RegisterOnGameWin(this, &Counter::Win); }
        void onDisable() override { GameManager::DeRegisterOnGameWin(this, &Counter::Win); }
        void Win() { ++*wins; }
    };
    build(500);
    t->create("counter").add<Counter>().wins = &wins;
    touch("MakePoor"); // 80 points: still a win at the finish
    touch("Finish");
    EXPECT_TRUE(GameManager::isGameOver);
    EXPECT_FALSE(GameManager::isControllerOn);
    EXPECT_EQ(haptics.played.back(), HapticKind::Success);
    touch("Finish");
    // Two of these would take 80 points to -20 and lose the run, but after the finish the result
    // is settled and the points stay put.
    touch("MakePoor");
    touch("MakePoor");
    EXPECT_EQ(pbc->currentPoint, 80);
    t.run(0.9); // the three touches above took three frames of the second
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(anim->triggerCount("Win"), 0);
    t.run(0.15);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(anim->triggerCount("Win"), 1);
    t.run(3);
    EXPECT_EQ(wins, 1);
}

// The animator gets half the pressed speed: 1.2 becomes 0.6. The event is static, so the player
// has to leave it on deactivation; a handler still listening would turn the last raise of 2.0 into
// 1.0.
TEST_F(WealthMeterTest, ThePressHandlerDrivesTheWalkAndStopsAtDeactivation) {
    build(500);
    PlayerController::onPressedChangeSpeed.raise(true, 1.2f);
    EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 0.6f);
    PlayerController::onPressedChangeSpeed.raise(false, 0.0f);
    EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 0.0f);
    player->setActive(false);
    PlayerController::onPressedChangeSpeed.raise(true, 2.0f);
    EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 0.0f);
    EXPECT_EQ(PlayerController::onPressedChangeSpeed.size(), 0u);
}

TEST(PointsText, GroupsThousandsWithAtLeastTwoDigits) {
    struct Case {
        long long value;
        const char* text;
    };
    // Padding and grouping apply to the digits alone, with the sign in front, so -5 becomes -05.
    // The last row is the smallest 32-bit int, whose positive counterpart does not fit in an int.
    const Case cases[] = {{0, "00"},          {5, "05"},           {-5, "-05"},         {130, "130"},
                          {1300, "1,300"},    {-20, "-20"},        {999999, "999,999"}, {1000000, "1,000,000"},
                          {-2147483648LL, "-2,147,483,648"}};
    for (const Case& c : cases) EXPECT_EQ(formatGrouped(c.value), c.text) << c.value;
}

} // namespace
