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

constexpr glm::vec2 kPictureAt{0, 120};
constexpr float kPicture = 640.0f;

} // namespace

AdsDownloader& houseAdPanel(engine::Engine& e, bool firstList) {
    GameObject& layer = canvas(e, "HouseAdCanvas", 10);

    // The backdrop stays still while the panel pops: the dimmed screen and the frame around the picture.
    auto& backdrop = stretch(e, "Listner", &layer);
    image(backdrop, kDim, "Solid");
    picture(e, "", &backdrop.gameObject(), {0.5f, 0.5f}, kPictureAt, {kPicture * 0.9f + 36, kPicture * 0.9f + 36},
            kPanel, "RoundedRect");

    auto& panel = rect(e, "houseAd", &layer, {0.5f, 0.5f}, kPictureAt, {kPicture, kPicture});
    image(panel, kWhite, "Solid", false).preserveAspect = true;
    GameObject& p = panel.gameObject();
    text(e, "houseAdName", &p, {0.5f, 0.5f}, {0, -kPicture / 2 - 90}, {900, 100}, "", 68, kWhite); // child 0
    auto& install = button(e, "houseAdInstall", &p, {0.5f, 0.5f}, {-75, -kPicture / 2 - 250}, {440, 150}, kGreen,
                           "INSTALL", 72);                                                          // child 1
    glowBehind(e, install, nullptr, kGreen);

    GameObject& self = e.create("AdsDownloader", &layer);
    auto& downloader = self.add<AdsDownloader>();
    // The cross closes the panel for this screen; the arrow shows the next game instead.
    auto& close = button(e, "ClosePanel", &p, {1.0f, 1.0f}, {0, 0}, {110, 110}, kRed, "X", 60);
    engine::Ref<GameObject> shown(p);
    close.onClick.bind([shown] {
        if (shown) shown->setActive(false);
    });
    button(e, "HideHouseAd", &p, {0.5f, 0.5f}, {225, -kPicture / 2 - 250}, {150, 150}, kViolet, ">", 80, downloader,
           &AdsDownloader::HideHouseAd);
    auto& badge = text(e, "", &p, {0.5f, 1.0f}, {0, 70}, {700, 90}, "NEW GAME", 64, {1, 1, 1, 0});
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

    panel.transform().setLocalScale({0, 0, 0});
    p.setActive(false);
    backdrop.gameObject().setActive(false);
    return downloader;
}

Avialability& availabilityBadge(engine::Engine& e, GameObject& screen, const std::string& buttonName,
                                const std::string& key) {
    GameObject* face = nullptr;
    screen.walk([&](GameObject& o) {
        if (!face && o.name() == buttonName) face = &o;
    });
    if (!face) throw std::logic_error("availabilityBadge: no button " + buttonName);
    auto& badge = rect(e, "OffItemOnUnavilable", face, {1.0f, 1.0f}, {-14, -10}, {76, 76});
    image(badge, kRed, "Circle", false);
    auto& count = text(e, "text", &badge.gameObject(), {0.5f, 0.5f}, {0, 2}, {76, 70}, "", 44, kWhite);

    auto& availability = face->add<Avialability>();
    availability.OffItemOnUnavilable = {&badge.gameObject()};
    availability.text = &count;
    availability.WhereToAdComponent = face->parent();
    availability.Key = key;
    return availability;
}

} // namespace scenes
