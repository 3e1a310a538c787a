/*
 * Builds two add-ons for a menu: a pop-up that advertises another game, and a small counter badge
 * on an existing button. The pop-up is assembled in full, wired to its downloader and activator
 * components, and only then hidden. The badge finds its button by name, so it can be added only
 * once that button exists on the given screen.
 */
#include "game/scenes/house_ad_panel.h"

#include <stdexcept>

#include "game/effects/fade_out_fade_in_text_effect.h"
#include "game/scenes/fade_kit.h"
#include "game/scenes/ui_kit.h"
#include "game/services/houseads_activate.h"

namespace scenes {

using engine::GameObject;
using namespace kit;

namespace {

// Shared by the frame and the panel, which have different parents and would otherwise drift apart.
constexpr glm::vec2 kPictureAt{0, 120};
constexpr float kPicture = 640.0f;

} // namespace

AdsDownloader& houseAdPanel(engine::Engine& e, bool firstList) {
    GameObject& layer = canvas(e, "HouseAdCanvas", 10);

    // The backdrop stays still while the panel pops: the dimmed screen and the frame around the picture.
    auto& backdrop = stretch(e, "Listner", &layer);
    image(backdrop, kDim, "Solid");
    // The frame is 640 * 0.9 + 36 = 612 wide, which leaves a border of 18 around a picture shown
    // at 0.9 scale.
    picture(e, {.parent = &backdrop.gameObject(),
                .at = kPictureAt,
                .size = {kPicture * 0.9f + 36, kPicture * 0.9f + 36},
                .colour = kPanel});

    auto& panel =
        rect(e, {.name = "houseAd", .parent = &layer, .at = kPictureAt, .size = {kPicture, kPicture}});
    image(panel, kWhite, "Solid", false).preserveAspect = true;
    GameObject& p = panel.gameObject();
    // The child numbers noted here follow the order of creation, so put new children of the panel
    // after these two.
    text(e, {.name = "houseAdName",
             .parent = &p,
             .at = {0, -kPicture / 2 - 90},
             .size = {900, 100},
             .words = "",
             .fontSize = 68}); // child 0
    auto& install = button(e, {.name = "houseAdInstall",
                               .parent = &p,
                               .at = {-75, -kPicture / 2 - 250},
                               .size = {440, 150},
                               .caption = "INSTALL",
                               .fontSize = 72}); // child 1
    glowBehind(e, install, nullptr, kGreen);

    // Sits beside the panel, not inside it, so deactivating the panel leaves these components on
    // an active object.
    GameObject& self = e.create("AdsDownloader", &layer);
    auto& downloader = self.add<AdsDownloader>();
    // The cross closes the panel for this screen; the arrow shows the next game instead.
    auto& close = button(e, {.name = "ClosePanel",
                             .parent = &p,
                             .anchor = {1.0f, 1.0f},
                             .size = {110, 110},
                             .face = kRed,
                             .caption = "X",
                             .fontSize = 60});
    // The handler keeps a checked reference, so a click after the panel is gone does nothing.
    engine::Ref<GameObject> shown(p);
    close.onClick.bind([shown] {
        if (shown) shown->setActive(false);
    });
    button(e,
           {.name = "HideHouseAd",
            .parent = &p,
            .at = {225, -kPicture / 2 - 250},
            .size = {150, 150},
            .face = kViolet,
            .caption = ">",
            .fontSize = 80},
           downloader, &AdsDownloader::HideHouseAd);
    auto& badge = text(e, {.parent = &p,
                           .anchor = {0.5f, 1.0f},
                           .at = {0, 70},
                           .size = {700, 90},
                           .words = "NEW GAME",
                           .fontSize = 64,
                           .colour = {1, 1, 1, 0}});
    auto& breathe = badge.gameObject().add<FadeOutFadeInTextEffect>();
    breathe.isAudtoFadeInFadeOut = true;
    breathe.continueGlowing = true;
    breathe.IncreseSpeed = 0.02f;

    downloader.houseAd = &p;
    downloader.CurrentGameName = kOwnGameName;
    downloader.isVorlund = firstList;
    auto& follow = self.add<HouseadsActivate>();
    follow.Listner = &backdrop.gameObject();
    follow.activater = &p;

    // Both parts are hidden separately because the backdrop is not a child of the panel. The panel
    // also starts at zero scale, so activating it is not enough: it must be scaled up before it
    // can be seen.
    panel.transform().setLocalScale({0, 0, 0});
    p.setActive(false);
    backdrop.gameObject().setActive(false);
    return downloader;
}

Avialability& availabilityBadge(engine::Engine& e, GameObject& screen, const std::string& buttonName,
                                const std::string& key) {
    GameObject* face = nullptr;
    // The walk goes on after a match, but the first button found is kept, so a later duplicate
    // name is ignored. No match at all ends in the exception below.
    screen.walk([&](GameObject& o) {
        if (!face && o.name() == buttonName) face = &o;
    });
    if (!face) throw std::logic_error("availabilityBadge: no button " + buttonName);
    // Centred near the button's top right corner, the badge sticks out by 38 - 14 = 24 to the
    // right and 38 - 10 = 28 above.
    auto& badge = rect(e, {.name = "OffItemOnUnavilable",
                           .parent = face,
                           .anchor = {1.0f, 1.0f},
                           .at = {-14, -10},
                           .size = {76, 76}});
    image(badge, kRed, "Circle", false);
    auto& count = text(e, {.name = "text",
                           .parent = &badge.gameObject(),
                           .at = {0, 2},
                           .size = {76, 70},
                           .words = "",
                           .fontSize = 44});

    // Goes on the button, not on the badge it is given to switch, so it stays active while the
    // badge and the count inside it are off.
    auto& availability = face->add<Avialability>();
    availability.OffItemOnUnavilable = {&badge.gameObject()};
    availability.text = &count;
    availability.WhereToAdComponent = face->parent();
    availability.Key = key;
    return availability;
}

} // namespace scenes
