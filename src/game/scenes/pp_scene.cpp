// "pp": the privacy notice. A light card with the notice in plain words over
// the night background, and the Agree button that takes the player home.
#include "game/meta/privacy_policy.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_kit.h"

namespace scenes {

namespace {

// The compiler joins these pieces into one string. A piece that stops in mid-sentence needs its
// trailing space, and the double line breaks are what separates the paragraphs.
constexpr const char* kNotice =
    "Fortune Stride keeps your progress - coins, levels, stars, skins and reward timers - on this device only.\n\n"
    "To keep the game free we show advertisements. The ad service may use an advertising identifier of your "
    "device to choose and count the ads it shows.\n\n"
    "We record simple, anonymous game events, such as reaching a screen or finishing a level, to learn which "
    "parts of the game players enjoy. On devices that ask for it, you decide whether this is allowed.\n\n"
    "Reminders are scheduled on your device and can be turned off in its settings at any time.\n\n"
    "We do not sell your data. By tapping Agree you accept this notice; you can read it again from the home "
    "screen whenever you like.";

} // namespace

// Lays the notice card between the title, held to the top edge, and the Agree button, held to the
// bottom edge.
void buildPrivacyPolicy(engine::Engine& e) {
    using namespace kit;
    engine::GameObject& screen = canvas(e, "PrivacyCanvas");
    // The component is made before the button because the button's handler is bound to this very
    // object.
    auto& pp = e.create("PrivacyPolicy", &screen).add<PrivacyPolicy>();
    image(cover(e, "Background", &screen), kNight, "Solid");
    picture(e, {.parent = &screen,
                .anchor = {0.5f, 1.0f},
                .at = {0, -200},
                .size = {1200, 700},
                .colour = {0.42f, 0.25f, 0.8f, 0.35f},
                .sprite = "SoftDot"});

    text(e, {.name = "Title",
             .parent = &screen,
             .anchor = {0.5f, 1.0f},
             .at = {0, -210},
             .size = {1000, 120},
             .words = "Privacy Policy",
             .fontSize = 92,
             .colour = kGold});

    engine::GameObject& notice =
        card(e, {.name = "Notice", .parent = &screen, .at = {0, 30}, .size = {920, 1280}});
    // The text box is 60 units narrower than the card on each side and 50 shorter at top and
    // bottom. Nothing here scrolls, so a longer notice has to fit in 800 by 1180 at this font
    // size.
    auto& body = text(e, {.name = "NoticeText",
                          .parent = &notice,
                          .size = {800, 1180},
                          .words = kNotice,
                          .fontSize = 40,
                          .colour = kInk,
                          .bold = false});
    // Wrapping breaks the long paragraphs at the box width, and the start alignment in both
    // directions makes the text begin in the top corner instead of floating in the middle.
    body.wrap = true;
    body.alignment = platform::TextAlign::Start;
    body.verticalAlignment = platform::TextAlign::Start;

    // Pressing the button calls the handler on pp; nothing else in this builder leaves the screen.
    button(e,
           {.name = "OnAgreeButtonClick",
            .parent = &screen,
            .anchor = {0.5f, 0.0f},
            .at = {0, 190},
            .size = {560, 170},
            .caption = "Agree",
            .fontSize = 80},
           pp, &PrivacyPolicy::OnAgreeButtonClick);
}

} // namespace scenes
