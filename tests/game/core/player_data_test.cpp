/*
 * Checks the player profile through its static properties and compares the results with the raw
 * entries of a real preference store. Values are written through PlayerData and read back from the
 * store, or planted in the store and read through PlayerData, so both the key names and the stored
 * types are pinned. Some tests reopen the store in between to show that the values outlast a
 * restart. The change events are followed with a listener that records its calls; the fixture
 * clears the subscriber lists after each test.
 */
#include "game/core/player_data.h"

#include "profile_fixture.h"

#include <functional>

using platform::PrefValue;

namespace {

// A screen that listens to the profile's events.
struct Listener {
    std::vector<std::int32_t> counts;
    int skinChanges = 0;
    void onCount(std::int32_t v) { counts.push_back(v); }
    void onSkin() { ++skinChanges; }
};

} // namespace

TEST_F(ProfileTest, EveryPropertyReadsItsDefaultAndIsStoredUnderItsKey) {
    struct Case {
        const char* key;
        PrefValue fresh;   // what a fresh installation reads
        PrefValue written; // written through the property, then found in the store under key
        std::function<PrefValue()> read;
        std::function<void(const PrefValue&)> write;
    };
    // std::get throws if the variant holds another type, so a row whose value has the wrong type
    // fails instead of being converted.
    const auto i = [](const PrefValue& v) { return std::get<std::int32_t>(v); };
    const auto f = [](const PrefValue& v) { return std::get<float>(v); };
    // The lowest int32 is written as -2147483647 - 1 because 2147483648 does not fit in an int,
    // and the minus sign is applied only after the literal is read.
    const std::vector<Case> cases = {
        {"name", std::string(), std::string("Ada"), [] { return PrefValue(PlayerData::PlayerName()); },
         [](const PrefValue& v) { PlayerData::PlayerName(std::get<std::string>(v)); }},
        {"coins", 0, -2147483647 - 1, [] { return PrefValue(PlayerData::Coins()); }, [&](auto& v) { PlayerData::Coins(i(v)); }},
        {"spins", 0, 7, [] { return PrefValue(PlayerData::Spins()); }, [&](auto& v) { PlayerData::Spins(i(v)); }},
        {"AvilableDailyReward", 0, 3, [] { return PrefValue(PlayerData::AvilableDailyReward()); },
         [&](auto& v) { PlayerData::AvilableDailyReward(i(v)); }},
        {"_selectedSkin", 0, 4, [] { return PrefValue(PlayerData::selectedSkin()); }, [&](auto& v) { PlayerData::selectedSkin(i(v)); }},
        {"Bounciness", 0.0f, 0.75f, [] { return PrefValue(PlayerData::Bounciness()); }, [&](auto& v) { PlayerData::Bounciness(f(v)); }},
        {"weight", 0.0f, 2.5f, [] { return PrefValue(PlayerData::weight()); }, [&](auto& v) { PlayerData::weight(f(v)); }},
        {"spinFirstTime", 0, 1, [] { return PrefValue(PlayerData::IsSpinsNotFirstTime()); },
         [&](auto& v) { PlayerData::IsSpinsNotFirstTime(i(v)); }},
        {"DailyRewardFirst", 0, 1, [] { return PrefValue(PlayerData::IsDailyNotFirstTime()); },
         [&](auto& v) { PlayerData::IsDailyNotFirstTime(i(v)); }},
    };
    // The rows share one store but not a key, so an earlier row's write cannot disturb a later
    // row's default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.read(), c.fresh);
        c.write(c.written);
        EXPECT_EQ(c.read(), c.written);
    }
    // Every key holds its value with its type, and nothing else was written.
    reopen();
    std::vector<std::pair<std::string, PrefValue>> expected;
    for (const Case& c : cases) expected.emplace_back(c.key, c.written);
    // The vectors are compared in order, and the store lists its entries by key. Capitals sort
    // before the underscore and that before small letters: AvilableDailyReward, Bounciness,
    // DailyRewardFirst, _selectedSkin, coins and so on.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store->entries(), expected);
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.written) << c.key << " after a restart";
}

TEST_F(ProfileTest, HapticsAreOnUntilSwitchedOffAndTheSwitchIsStoredInverted) {
    EXPECT_TRUE(PlayerData::isHapticsOn());
    PlayerData::isHapticsOn(false);
    EXPECT_FALSE(PlayerData::isHapticsOn());
    // The fallback of -1 tells a missing key apart from a stored 0 or 1.
    EXPECT_EQ(store->getInt("isHapticsOn", -1), 1);
    PlayerData::isHapticsOn(true);
    EXPECT_EQ(store->getInt("isHapticsOn", -1), 0);
    store->setInt("isHapticsOn", 5); // anything but 0 is off
    EXPECT_FALSE(PlayerData::isHapticsOn());
}

TEST_F(ProfileTest, CoinAndSpinChangesReachEverySubscriberInOrder) {
    struct Case {
        const char* name;
        // Coins and Spins are overloaded as getter and setter; this pointer type picks the setter.
        void (*write)(std::int32_t);
        void (*subscribe)(const PlayerData::CountHandler&);
        void (*unsubscribe)(const PlayerData::CountHandler&);
    };
    const Case cases[] = {
        {"coins", PlayerData::Coins, PlayerData::ResigterOnCoinsChange, PlayerData::DeResigterOnCoinsChange},
        {"spins", PlayerData::Spins, PlayerData::ResigterOnSpinsChange, PlayerData::DeResigterOnSpinsChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(10); // nobody listens: stored silently
        EXPECT_EQ(store->getInt(c.name), 10);

        Listener a, b;
        // The handler is kept in a variable so that the same binding can be passed again to
        // unsubscribe.
        const auto ha = PlayerData::CountHandler::bind(&a, &Listener::onCount);
        const auto hb = PlayerData::CountHandler::bind(&b, &Listener::onCount);
        c.subscribe(ha);
        c.subscribe(hb);
        c.subscribe(ha); // twice: called twice
        c.write(1500);
        // Listener a is registered twice and b once, so a single write gives a two entries and b
        // one.
        EXPECT_EQ(a.counts, (std::vector<std::int32_t>{1500, 1500}));
        EXPECT_EQ(b.counts, (std::vector<std::int32_t>{1500}));

        // Removes one of the two registrations of a, which is why -3 still reaches it once below.
        c.unsubscribe(ha);
        c.unsubscribe(hb);
        c.unsubscribe(hb); // never more than registered
        c.write(-3);
        EXPECT_EQ(a.counts, (std::vector<std::int32_t>{1500, 1500, -3}));
        EXPECT_EQ(b.counts, (std::vector<std::int32_t>{1500}));
        // Takes off the last registration of a, which is bound to a local that ends with this pass
        // of the loop.
        c.unsubscribe(ha);
    }
}

TEST_F(ProfileTest, SelectingASkinRaisesItsEventEvenForTheSameSkin) {
    Listener card;
    PlayerData::ResigterOnSelectedBallChange(&card, &Listener::onSkin);
    PlayerData::selectedSkin(2);
    // The value does not change here, yet the event is raised again, so the count reaches 2.
    PlayerData::selectedSkin(2);
    EXPECT_EQ(card.skinChanges, 2);
    PlayerData::DeResigterOnSelectedBallChange(&card, &Listener::onSkin);
    PlayerData::selectedSkin(3);
    EXPECT_EQ(card.skinChanges, 2);
    EXPECT_EQ(PlayerData::selectedSkin(), 3);

    // The other writes raise nothing.
    Listener coins;
    // This registration is still in place when the test ends; the fixture's destructor clears the
    // list.
    PlayerData::ResigterOnCoinsChange(&coins, &Listener::onCount);
    PlayerData::AvilableDailyReward(4);
    PlayerData::setItemBaughted("Skin1");
    EXPECT_TRUE(coins.counts.empty());
}

TEST_F(ProfileTest, AnItemCountsAsBoughtOnlyWithAStoredOne) {
    const std::pair<std::optional<std::int32_t>, bool> cases[] = {
        {std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false},
    };
    for (const auto& [stored, bought] : cases) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "missing");
        // Each row starts without the key, so a missing value is really missing wherever its row
        // stands in the table.
        store->deleteKey("Skin3");
        if (stored) store->setInt("Skin3", *stored);
        EXPECT_EQ(PlayerData::isItemBaughted("Skin3"), bought);
    }
    PlayerData::setItemBaughted("Skin3");
    EXPECT_EQ(store->getInt("Skin3"), 1);
}

TEST_F(ProfileTest, ATimestampLivesUnderSixDerivedKeys) {
    EXPECT_EQ(PlayerData::GetTime("SpinTime"), CustomTime()) << "never written: all zeros";

    const CustomTime t(2024, 3, 7, 9, 5, 30); // year, month, date, hour, min, seconds
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.date, 7);
    EXPECT_EQ(t.hour, 9);
    EXPECT_EQ(t.min, 5);
    EXPECT_EQ(t.seconds, 30);

    PlayerData::SetTime("SpinTime", t);
    reopen();
    EXPECT_EQ(PlayerData::GetTime("SpinTime"), t);
    EXPECT_EQ(PlayerData::GetTime("DailyRewardTime"), CustomTime());
    // Listed in key order, as the store returns them; "min" comes before "month" because i sorts
    // before o. The exact match also shows that reading the unwritten DailyRewardTime stored
    // nothing.
    const std::vector<std::pair<std::string, PrefValue>> keys = {
        {"SpinTime_date", 7}, {"SpinTime_hour", 9}, {"SpinTime_min", 5},
        {"SpinTime_month", 3}, {"SpinTime_seconds", 30}, {"SpinTime_year", 2024},
    };
    EXPECT_EQ(store->entries(), keys);
}

TEST_F(ProfileTest, WithoutAnInstalledStoreTheProfileRefusesToGuess) {
    // The database object still exists; only its installation is undone. A read then throws
    // instead of returning the default of 0.
    PreferenceStore::install(nullptr);
    EXPECT_THROW(PlayerData::Coins(), std::logic_error);
}
