/*
 * Runs a chain of routines that ends in a promotion panel: DownloadList() leads to
 * DownloadPicture(), which calls ShowHouseAd(), which starts PopUp(). The list in
 * GameManager::JsonData is shared, so a component that finds it there enters the chain at the
 * picture. The stored counter picks the game through currentAdIndex(), and PopUp() moves it on
 * only at its end. A failed download therefore leaves the same game next in turn.
 */
#include "game/services/ads_downloader.h"

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/preference_store.h"
#include "game/services/house_ads.h"
#include "game/services/services_system.h"
#include "platform/log.h"

namespace {

// Covers both a list not yet fetched and one fetched empty. currentAdIndex() relies on it to avoid
// a remainder by zero.
bool hasGames() { return GameManager::JsonData && !GameManager::JsonData->games.empty(); }

} // namespace

void AdsDownloader::start() { startUp(); }

// Wraps the counter into 0 to n-1. With 5 games a count of 7 gives 2, and -1 gives (-1 + 5) % 5 =
// 4. The 64-bit signed type keeps the sum from overflowing and negative counts from turning into
// huge unsigned ones.
std::int32_t AdsDownloader::currentAdIndex() const {
    if (!hasGames()) return 0;
    const auto n = static_cast<std::int64_t>(GameManager::JsonData->games.size());
    // A counter written by hand can be negative; it still names a game.
    const std::int64_t count = PreferenceStore::get().getInt(kCountKey, 0);
    return static_cast<std::int32_t>(((count % n) + n) % n);
}

void AdsDownloader::startUp() {
    if (houseAd) {
        // PopUp() tests the panel's own scale, so starting from zero ensures its growth loop runs.
        houseAd->transform().setLocalScale({0.0f, 0.0f, 0.0f});
        houseAd->setActive(false);
    }
    if (GameManager::JsonData) {
        startRoutine(DownloadPicture());
    } else {
        startRoutine(DownloadList());
    }
}

void AdsDownloader::ShowHouseAd() {
    if (isHouseAdready) startRoutine(PopUp());
}

// Before any picture has arrived this starts the download again. With autoShowAdWhenRedy set, the
// panel pops up again once the new picture is there.
void AdsDownloader::HideHouseAd() {
    if (isHouseAdready && houseAd && !houseAd->activeSelf()) return;
    startUp();
}

engine::Routine AdsDownloader::DownloadList() {
    ServicesSystem* services = ServicesSystem::of(engine());
    if (!services || !services->http()) {
        platform::log::debug("house ads: no network in this run");
        co_return;
    }
    const std::string& address = isVorlund ? services->endpoints().houseAds : services->endpoints().houseAds2;
    auto download = services->http()->get(address, platform::net::TransferLimits::json());
    co_await engine::until([p = download.get()] { return p->isDone(); });
    if (!download->error().empty()) {
        platform::log::debug("house ads: ", download->error());
        co_return;
    }
    // The text is parsed into a separate object and published only after read() succeeds, so other
    // components never see a half-read list.
    auto list = std::make_shared<houseAds::parseJSON>();
    std::string error;
    if (!houseAds::read(download->text(), *list, error)) {
        // The list stays unknown, so the next screen asks for it again.
        platform::log::warn("house ads: the list from ", address, " is unusable: ", error);
        co_return;
    }
    // Must come before currentAdIndex(), which reads the shared list. An empty list is kept too,
    // so later components do not fetch it again.
    GameManager::JsonData = list;
    if (list->games.empty()) {
        platform::log::info("house ads: the list has no games");
        co_return;
    }
    // Steps over this game's own entry: with 3 games and index 2, the counter becomes 3, which
    // wraps to game 0. In a list of one, the same entry comes up again.
    const std::int32_t index = currentAdIndex();
    if (list->games[static_cast<std::size_t>(index)].gameName == CurrentGameName)
        PreferenceStore::get().setInt(kCountKey, index + 1);
    co_await DownloadPicture();
}

engine::Routine AdsDownloader::DownloadPicture() {
    ServicesSystem* services = ServicesSystem::of(engine());
    if (!hasGames() || !services || !services->http()) co_return;
    const std::int32_t index = currentAdIndex();
    // A copy, because JsonData may be replaced during the download and a reference into the old
    // list would dangle.
    const houseAds::gameData game = GameManager::JsonData->games[static_cast<std::size_t>(index)];
    auto download = services->http()->getImage(game.gameImageURL, platform::net::TransferLimits::image());
    co_await engine::until([p = download.get()] { return p->isDone(); });
    if (!download->error().empty() || !download->image()) {
        platform::log::warn("house ads: no picture for \"", game.gameName, "\" from ", game.gameImageURL, ": ",
                            download->error());
        co_return;
    }
    AdSprite = platform::Sprite{download->image(), {0.0f, 0.0f, 1.0f, 1.0f}, platform::SpriteShape::Solid};
    currentURL = game.gameURL;
    // Raised after AdSprite and currentURL are filled, since ShowHouseAd() takes it as leave to
    // show them.
    isHouseAdready = true;
    if (autoShowAdWhenRedy) ShowHouseAd();
}

engine::Routine AdsDownloader::PopUp() {
    if (!houseAd || !hasGames()) co_return;
    if (auto* picture = houseAd->get<engine::Image>()) picture->picture = AdSprite.image;
    const std::string& name = GameManager::JsonData->games[static_cast<std::size_t>(currentAdIndex())].gameName;
    if (engine::GameObject* label = houseAd->child(0)) {
        if (auto* text = label->get<engine::TextLabel>()) text->text = name;
    }
    houseAd->setActive(true);

    // The panel is read anew after every wait: a scene may destroy it meanwhile.
    float size = 0.0f;
    // Grows in steps of 0.1, about fifteen of them, until the scale passes 1.5; the next loop
    // shrinks it until it falls below 1.0.
    while (houseAd && houseAd->transform().localScale().x <= 1.5f) {
        size += 0.1f;
        houseAd->transform().setLocalScale({size, size, size});
        co_await engine::seconds(0.001);
    }
    while (houseAd && houseAd->transform().localScale().x >= 1.0f) {
        size -= 0.1f;
        houseAd->transform().setLocalScale({size, size, size});
        co_await engine::seconds(0.001);
    }
    co_await engine::seconds(0.1);
    if (!houseAd) co_return;
    // Sets the exact final scale in place of the value reached by repeated float steps.
    houseAd->transform().setLocalScale({maxSize, maxSize, maxSize});

    if (engine::GameObject* install = houseAd->child(1)) {
        engine::Button* button = install->get<engine::Button>();
        if (!button) button = install->getInChildren<engine::Button>(true);
        if (button) {
            // PopUp() runs again for later pictures; without this, listeners would pile up and one
            // click would open the page several times.
            button->onClick.removeAllListeners();
            // currentURL is read at click time: a later picture may have changed it.
            button->onClick.addListener(engine::UiAction::method(*this, &AdsDownloader::openCurrentURL));
        }
    }
    // Reached only if the panel survived the animation, so a game whose panel was destroyed midway
    // keeps its turn. The stored value stays within 1 to n: index 2 of 3 stores 3, which reads
    // back as 0.
    PreferenceStore::get().setInt(kCountKey, currentAdIndex() + 1);
}

void AdsDownloader::openCurrentURL() {
    ServicesSystem* services = ServicesSystem::of(engine());
    if (!services || !services->urlOpener()) {
        platform::log::debug("house ads: nothing opens store pages in this run");
        return;
    }
    services->urlOpener()->open(currentURL);
}
