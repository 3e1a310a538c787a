/*
 * Plays haptic operations through a component and checks the requests that reach a recording
 * service. The service is set on the Haptics class, not on one component, so the fixture installs
 * it before a test and removes it afterwards. The on/off switch is read from the preference store
 * that the profile fixture opens. A small screen component shows that repeated activation finds
 * the same Haptics again.
 */
#include "game/core/haptics.h"

#include "game/core/get_or_add_haptics.h"
#include "profile_fixture.h"

using platform::HapticKind;
using testing_support::TestEngine;

namespace {

// Records what would have played.
struct RecordingHaptics : platform::HapticService {
    std::vector<platform::HapticRequest> played;
    void play(const platform::HapticRequest& r) override { played.push_back(r); }
};

// A screen that follows the get-or-add rule.
struct Screen : engine::Component {
    // Runs again on each activation, so the lookup must find the component added the first time
    // instead of adding another.
    void onEnable() override { addHapics(); }
    void addHapics() { haptics = &getOrAddHaptics(gameObject()); }
    engine::Ref<Haptics> haptics;
};

class HapticsTest : public ProfileTest {
protected:
    HapticsTest() { Haptics::setService(&service); }
    // The destructor body runs before the members are destroyed, so the class lets go of the
    // recorder while it still exists.
    ~HapticsTest() override { Haptics::setService(nullptr); }

    RecordingHaptics service;
    TestEngine t;
};

using Operation = void (Haptics::*)();
// Two tests walk this table. Its row order is also the order in which the recorded requests are
// expected.
const std::pair<Operation, HapticKind> kOperations[] = {
    {&Haptics::SelectionButton, HapticKind::Selection},  {&Haptics::SuccessButton, HapticKind::Success},
    {&Haptics::WarningButton, HapticKind::Warning},      {&Haptics::FailureButton, HapticKind::Failure},
    {&Haptics::RigidButton, HapticKind::RigidImpact},    {&Haptics::SoftButton, HapticKind::SoftImpact},
    {&Haptics::LightButton, HapticKind::LightImpact},    {&Haptics::MediumButton, HapticKind::MediumImpact},
    {&Haptics::HeavyButton, HapticKind::HeavyImpact},
};

} // namespace

TEST_F(HapticsTest, EachOperationPlaysItsKindWithoutFallbackOnAnyController) {
    Haptics& h = t->create("Button").add<Haptics>();
    for (const auto& [operation, kind] : kOperations) (h.*operation)();
    // An ASSERT, because the loop below indexes the table by the number of recorded requests.
    ASSERT_EQ(service.played.size(), std::size(kOperations));
    for (std::size_t i = 0; i < service.played.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(service.played[i].kind, kOperations[i].second);
        EXPECT_FALSE(service.played[i].fallbackToVibration);
        EXPECT_TRUE(service.played[i].gamepadRumble);
        EXPECT_EQ(service.played[i].controllerId, -1);
    }
}

TEST_F(HapticsTest, NothingPlaysWhenThePlayerSwitchedHapticsOff) {
    Haptics& h = t->create("Button").add<Haptics>();
    // The switch is stored inverted: 1 means off, and 0 means on.
    store->setInt("isHapticsOn", 1);
    for (const auto& [operation, kind] : kOperations) (h.*operation)();
    EXPECT_TRUE(service.played.empty());

    // Nor without a service (a machine with no motor): nothing breaks.
    store->setInt("isHapticsOn", 0);
    // The switch is on again here, so it is the null service that the call has to cope with.
    Haptics::setService(nullptr);
    h.SuccessButton();
    EXPECT_TRUE(service.played.empty());
}

TEST_F(HapticsTest, AScreenAddsOneHapticsAndReusesItOnTheNextActivation) {
    engine::GameObject& home = t->create("HomeScreen");
    Screen& screen = home.add<Screen>();
    ASSERT_TRUE(screen.haptics);
    Haptics* first = screen.haptics.get();
    // Going inactive and active again runs onEnable a second time.
    home.setActive(false);
    home.setActive(true);
    EXPECT_EQ(screen.haptics.get(), first);

    int count = 0;
    for (const auto& c : home.components()) count += dynamic_cast<Haptics*>(c.get()) != nullptr;
    EXPECT_EQ(count, 1);

    // An object that carries Haptics from its scene keeps that one.
    engine::GameObject& shop = t->create("SkinSelection");
    // Added before the screen, because adding a Screen to an active object enables it at once and
    // the lookup then runs.
    Haptics& fromScene = shop.add<Haptics>();
    EXPECT_EQ(shop.add<Screen>().haptics.get(), &fromScene);
}
