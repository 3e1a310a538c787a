/*
 * Simulates an ad service: placements load on a timer, one ad at a time covers the screen, and
 * listeners hear what became of it. initialize() starts the loading, and from then on the
 * per-frame update() counts down loads, ages the ad on screen and ends it. show(), click() and
 * setFill() change state at once but only queue their reports, which deliver() hands out at the
 * end of the next update(), so no listener is called from inside show(). paint() also remembers
 * the screen size, which click() needs to find the close control.
 */
#include "platform/ads/test_ads_service.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "platform/log.h"

namespace platform::ads {
namespace {

// Unset, empty or unknown text leaves the value as the caller set it. The match is case-sensitive,
// so "TRUE" is logged and ignored.
void readFlag(bool& value, const char* variable) {
    const char* v = std::getenv(variable);
    if (v == nullptr || *v == '\0') return;
    const std::string s = v;
    if (s == "1" || s == "true" || s == "on" || s == "yes") value = true;
    else if (s == "0" || s == "false" || s == "off" || s == "no") value = false;
    else log::warn(variable, "=", s, " is not 1 or 0; keeping ", value ? "1" : "0");
}

void readSeconds(double& value, const char* variable) {
    const char* v = std::getenv(variable);
    if (v == nullptr || *v == '\0') return;
    char* end = nullptr;
    const double d = std::strtod(v, &end);
    // The whole text must be a number: "2.5s" stops at the "s" and is refused, as are "nan" and
    // values too large for a double.
    if (end == v || *end != '\0' || !std::isfinite(d) || d < 0 || d > 3600) {
        log::warn(variable, "=", v, " is not a number of seconds (0 to 3600); keeping ", value);
        return;
    }
    value = d;
}

} // namespace

TestAdsSettings TestAdsSettings::fromEnvironment(bool windowed) {
    TestAdsSettings s;
    // The window-dependent defaults must be set before the reads, because a reader that finds no
    // usable value keeps what is there.
    s.fill = windowed;
    readFlag(s.fill, "FS_ADS_FILL");
    readSeconds(s.loadDelay, "FS_ADS_LOAD_DELAY");
    readSeconds(s.interstitialLength, "FS_ADS_INTERSTITIAL_SECONDS");
    readSeconds(s.rewardedLength, "FS_ADS_REWARDED_SECONDS");
    readSeconds(s.closeDelay, "FS_ADS_CLOSE_DELAY");
    // A player in a window sees at most one interstitial a minute; headless runs keep every request.
    s.interstitialGap = windowed ? 60.0 : 0.0;
    readSeconds(s.interstitialGap, "FS_ADS_INTERSTITIAL_GAP");
    return s;
}

TestAdsService::TestAdsService(TestAdsSettings settings) : settings_(settings) {
    // Only these three ids exist. Lookups elsewhere use find(), so an unknown id is declined and
    // does not become a new placement.
    for (const char* id : {kDefaultPlacement, kRewardedPlacement, kBannerPlacement}) placements_[id] = {};
}

void TestAdsService::addListener(AdsListener* listener) {
    if (listener == nullptr) return;
    // A listener registered twice would hear each report twice.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void TestAdsService::removeListener(AdsListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void TestAdsService::initialize(const std::string& gameId, bool testMode) {
    if (initialized_) {
        log::debug("ads: already initialised, ignoring game id ", gameId);
        return;
    }
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    // Loading starts here but advances only in update(), so even a zero delay makes nothing ready
    // before the next update.
    for (auto& [id, p] : placements_) {
        p.state = State::Loading;
        p.loadLeft = settings_.loadDelay;
    }
    log::debug("ads: initialised for game ", gameId, testMode ? " in test mode" : "");
}

std::string TestAdsService::resolve(const std::string& placementId) const {
    return placementId.empty() ? std::string(kDefaultPlacement) : placementId;
}

// Measures gaps from the start of one interstitial to the start of the next. With a gap of 60, a
// request at 59 s is refused; after one shown at 70 s, the next can come at 130 s. The 1e-9
// absorbs rounding in the summed frame times.
bool TestAdsService::pacedOut() const {
    const double gap = settings_.interstitialGap;
    if (gap <= 0) return false;
    if (clock_ + 1e-9 < gap) return true; // none in the first gap of a session
    return lastInterstitialAt_ >= 0 && clock_ - lastInterstitialAt_ + 1e-9 < gap;
}

bool TestAdsService::isReady(const std::string& placementId) const {
    if (!initialized_) return false;
    const std::string id = resolve(placementId);
    auto it = placements_.find(id);
    if (it == placements_.end() || it->second.state != State::Ready || showing_) return false;
    // Pacing applies to the default placement alone. The remote frequency is not consulted here,
    // so show() can still decline an interstitial that was reported ready.
    return id != kDefaultPlacement || !pacedOut();
}

void TestAdsService::show(const std::string& placementId) {
    const std::string id = resolve(placementId);
    if (showing_) {
        // A refusal queues an error and then a failed finish, so a caller waiting for the finish
        // report still gets one.
        reports_.push_back({Report::Error, id});
        reports_.push_back({Report::Finish, id, ShowResult::Failed});
        return;
    }
    auto it = placements_.find(id);
    bool declined = !initialized_ || it == placements_.end() || it->second.state != State::Ready;
    if (!declined && id == kDefaultPlacement) {
        // Pacing is tested first, so a paced-out request does not advance the frequency count.
        // With a frequency of 3, counted requests 1 and 2 are declined and request 3 is shown.
        if (pacedOut()) {
            declined = true;
        } else if (const int every = frequency_ ? frequency_() : 0; every > 1 && ++interstitialRequests_ % every != 0) {
            log::debug("ads: interstitial request ", interstitialRequests_, " declined (one in every ", every, ")");
            declined = true;
        }
    }
    if (declined) {
        reports_.push_back({Report::Error, id});
        reports_.push_back({Report::Finish, id, ShowResult::Failed});
        return;
    }
    if (id == kDefaultPlacement) lastInterstitialAt_ = clock_;
    it->second.state = State::Idle; // used up; the next ad loads once this one ends
    const bool rewarded = id == kRewardedPlacement;
    // Every placement except the rewarded one, the banner included, runs for the interstitial
    // length.
    showing_ = Showing{id, rewarded, 0.0, rewarded ? settings_.rewardedLength : settings_.interstitialLength};
    shown_.push_back(id);
    reports_.push_back({Report::Start, id});
}

void TestAdsService::update(double realSeconds) {
    clock_ += realSeconds;
    if (initialized_) {
        for (auto& [id, p] : placements_) {
            // The placement on screen was set to Idle by show(); skipping it keeps its next ad
            // from loading until finishShowing() restarts it.
            if (showing_ && showing_->placement == id) continue;
            if (p.state == State::Idle) {
                p.state = State::Loading;
                p.loadLeft = settings_.loadDelay;
            }
            if (p.state != State::Loading) continue;
            p.loadLeft -= realSeconds;
            // Time beyond the delay is dropped: each new load starts from the full loadDelay.
            if (p.loadLeft > 1e-9) continue;
            if (settings_.fill) {
                p.state = State::Ready;
                reports_.push_back({Report::Ready, id});
            } else {
                p.loadLeft = settings_.loadDelay; // no fill: ask again later
            }
        }
    }
    // The ad ages after the loading loop, so the load that follows a finished ad first counts down
    // in the next update. Its finish report still goes out in this one.
    if (showing_) {
        showing_->elapsed += realSeconds;
        if (showing_->elapsed + 1e-9 >= showing_->length) finishShowing(ShowResult::Finished);
    }
    deliver();
}

bool TestAdsService::canClose() const {
    // With a closeDelay of 2, an interstitial can be closed from 2 s on; a rewarded ad from its
    // first frame.
    return showing_ && (showing_->rewarded || showing_->elapsed + 1e-9 >= settings_.closeDelay);
}

bool TestAdsService::click(float x, float y) {
    if (!showing_) return false;
    // Uses the size last seen by paint(), so the clickable area matches the control as drawn.
    const Rect r = closeRect(screenWidth_, screenHeight_);
    if (canClose() && x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) closeAd();
    return true; // the ad takes every click while it is up
}

// Does not check canClose(), so a direct call ends an interstitial even before its close delay;
// click() makes that check itself.
void TestAdsService::closeAd() {
    if (!showing_) return;
    finishShowing(showing_->elapsed + 1e-9 >= showing_->length ? ShowResult::Finished : ShowResult::Skipped);
}

void TestAdsService::finishShowing(ShowResult result) {
    // Needs an ad on screen. The id is copied first because reset() destroys the string it comes
    // from.
    const std::string id = showing_->placement;
    showing_.reset();
    Placement& p = placements_[id];
    p.state = State::Loading;
    p.loadLeft = settings_.loadDelay;
    reports_.push_back({Report::Finish, id, result});
}

void TestAdsService::setFill(bool fill) {
    settings_.fill = fill;
    // Before initialize() only the setting is stored; loading reads it later.
    if (!initialized_) return;
    for (auto& [id, p] : placements_) {
        if (showing_ && showing_->placement == id) continue;
        // Turning fill on skips whatever load time is left and queues a ready report. Turning it
        // off sends ready placements back to loading without a report. The ad on screen is left to
        // run in both cases.
        if (fill && p.state != State::Ready) {
            p.state = State::Ready;
            reports_.push_back({Report::Ready, id});
        } else if (!fill && p.state == State::Ready) {
            p.state = State::Loading;
            p.loadLeft = settings_.loadDelay;
        }
    }
}

void TestAdsService::deliver() {
    if (reports_.empty()) return;
    // The queue is emptied before anyone is told, so a report caused by a listener, such as one
    // calling show(), waits for the next update instead of growing the list being walked.
    const std::vector<Report> due = std::move(reports_);
    reports_.clear();
    for (const Report& r : due) {
        // A listener may remove itself, or another, while it is told: tell only those still listening.
        const std::vector<AdsListener*> audience = listeners_;
        for (AdsListener* l : audience) {
            // The pointer is looked up again before it is used, since a listener removed by an
            // earlier callback may already be destroyed.
            if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
            try {
                switch (r.kind) {
                case Report::Ready: l->onAdsReady(r.placement); break;
                case Report::Error: l->onAdsDidError("placement " + r.placement + " cannot show now"); break;
                case Report::Start: l->onAdsDidStart(r.placement); break;
                case Report::Finish: l->onAdsDidFinish(r.placement, r.result); break;
                }
            } catch (const std::exception& e) {
                // One listener's exception is logged here so that the rest still get this report
                // and the later ones.
                log::warn("ads: a listener failed: ", e.what());
            }
        }
    }
}

Rect TestAdsService::closeRect(float screenWidth, float /*screenHeight*/) {
    const float w = 112, h = 56, margin = 16;
    // On a screen 540 wide the control spans x 412 to 524 and y 16 to 72.
    return {screenWidth - margin - w, margin, w, h};
}

void TestAdsService::paint(DrawList& list) {
    // Runs before the early return so that the size is current even when no ad is showing; an
    // empty draw list keeps the last good size.
    if (list.screenWidth > 0 && list.screenHeight > 0) {
        screenWidth_ = static_cast<float>(list.screenWidth);
        screenHeight_ = static_cast<float>(list.screenHeight);
    }
    if (!showing_) return;
    const float w = screenWidth_, h = screenHeight_;
    const Showing& s = *showing_;
    // Rounds up, so 3.8 s left reads 4 and 0 appears only at the end. The 1e-9 stops a rounding
    // error from turning an exact 3 into 4.
    const int secondsLeft = static_cast<int>(std::ceil(std::max(0.0, s.length - s.elapsed) - 1e-9));

    Overlay o;
    o.name = "ad";
    o.backdrop = {0.06f, 0.07f, 0.10f, 1.0f};

    const Color gold{0.98f, 0.78f, 0.22f, 1.0f};
    const Color white{1, 1, 1, 1};
    const Color grey{0.6f, 0.62f, 0.68f, 1};

    ScreenText title;
    title.text = s.rewarded ? "Rewarded video" : "Advertisement";
    title.rect = {24, h * 0.16f, w - 48, 48};
    title.fontSize = 34;
    title.bold = true;
    title.color = white;
    o.items.emplace_back(title);

    ScreenImage card;
    card.rect = {w * 0.12f, h * 0.26f, w * 0.76f, h * 0.36f};
    card.color = {0.16f, 0.36f, 0.62f, 1};
    card.sprite.shape = SpriteShape::RoundedRect;
    o.items.emplace_back(card);

    ScreenImage star;
    const float side = std::min(card.rect.width, card.rect.height) * 0.45f;
    star.rect = {w * 0.5f - side * 0.5f, card.rect.y + card.rect.height * 0.14f, side, side};
    star.color = gold;
    star.sprite.shape = SpriteShape::Star;
    o.items.emplace_back(star);

    ScreenText brand;
    brand.text = testMode_ ? "Test ad" : "Your game could be here";
    brand.rect = {card.rect.x, card.rect.y + card.rect.height * 0.68f, card.rect.width, 40};
    brand.fontSize = 26;
    brand.color = white;
    o.items.emplace_back(brand);

    ScreenText countdown;
    countdown.text = (s.rewarded ? "Reward in " : "Ends in ") + std::to_string(secondsLeft) + " s";
    countdown.rect = {24, h * 0.68f, w - 48, 40};
    countdown.fontSize = 26;
    countdown.color = s.rewarded ? gold : white;
    o.items.emplace_back(countdown);

    ScreenImage track;
    track.rect = {w * 0.12f, h * 0.75f, w * 0.76f, 12};
    track.color = {0.25f, 0.26f, 0.3f, 1};
    track.sprite.shape = SpriteShape::RoundedRect;
    o.items.emplace_back(track);
    // Copying the track gives the bar the same rectangle and shape; only its colour and fill
    // differ.
    ScreenImage bar = track;
    bar.color = gold;
    bar.fill = FillMethod::Horizontal;
    // A zero-length ad shows a full bar instead of dividing by zero.
    bar.fillAmount = s.length > 0 ? static_cast<float>(std::min(1.0, s.elapsed / s.length)) : 1.0f;
    o.items.emplace_back(bar);

    if (testMode_) {
        ScreenText badge;
        badge.text = "TEST MODE";
        badge.rect = {24, 24, 200, 32};
        badge.fontSize = 18;
        badge.align = TextAlign::Start;
        badge.color = gold;
        o.items.emplace_back(badge);
    }

    // The same closeRect() serves click(), so moving the control there moves both the drawing and
    // the clickable area.
    const Rect cr = closeRect(w, h);
    const bool closable = canClose();
    ScreenImage closeButton;
    closeButton.rect = cr;
    closeButton.sprite.shape = SpriteShape::RoundedRect;
    closeButton.color = closable ? Color{0.9f, 0.9f, 0.92f, 1} : Color{0.3f, 0.3f, 0.34f, 1};
    closeButton.look = closable ? ButtonLook::Normal : ButtonLook::Disabled;
    o.items.emplace_back(closeButton);
    ScreenText closeLabel;
    closeLabel.rect = cr;
    closeLabel.fontSize = 22;
    closeLabel.bold = true;
    if (closable) {
        closeLabel.text = "Close";
        closeLabel.color = {0.1f, 0.1f, 0.12f, 1};
    } else {
        // Only an interstitial gets here, as a rewarded ad is closable throughout. At 0.5 s of a 2
        // s delay this gives 2, and the floor of 1 keeps the label from reading 0.
        const int wait = static_cast<int>(std::ceil(settings_.closeDelay - s.elapsed - 1e-9));
        closeLabel.text = "Close in " + std::to_string(std::max(1, wait));
        closeLabel.color = grey;
    }
    o.items.emplace_back(closeLabel);

    list.overlays.push_back(std::move(o));
}

} // namespace platform::ads
