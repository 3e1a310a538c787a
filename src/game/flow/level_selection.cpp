/*
 * Builds the level grid from the stored level and wires its buttons. onEnable appends the item
 * copies that level calls for, and start relies on them being there when it walks the containers
 * and gives each item its cleared, current or locked look. Items are dressed by child position, so
 * the template's child order must not change. The clickable faces lead to OnLevelBtnClick, which
 * hands the choice to the next scene through a preference.
 */
#include "game/flow/level_selection.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/bounds.h"
#include "game/core/get_or_add_haptics.h"
#include "game/core/preference_store.h"
#include "game/flow/ads.h"
#include "game/services/analytics_sign_in_handler.h"

namespace LevelSelection {

namespace {

// Index from 0 of the first level not yet cleared, and so also the number of cleared ones: 5 means
// levels 0 to 4 are done.
std::int32_t storedLevel() { return bounds::storedLevel("Level", 0); }

// Ignores a null object, so callers can pass the result of child() unchecked.
void show(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

// Replaces the run-time listeners of a child's button with the level's own.
void bindLevel(LevelSelection& screen, engine::GameObject& item, engine::GameObject* face, int index) {
    engine::Button* button = face ? face->get<engine::Button>() : nullptr;
    if (!button) return;
    // Cleared first, so a click runs one run-time listener with this item's own index.
    button->onClick.removeAllListeners();
    // The listener outlives this call, so it captures Refs and checks the screen again when the
    // click comes.
    engine::Ref<LevelSelection> self(screen);
    engine::Ref<Item> level(item.get<Item>());
    button->onClick.addListener(engine::UiAction([self, level, index] {
        if (LevelSelection* s = self.get()) s->OnLevelBtnClick(level.get(), index);
    }));
}

} // namespace

void LevelSelection::onEnable() {
    const std::int32_t level = storedLevel();
    engine::GameObject* container = pageParent ? pageParent->child(0) : nullptr;
    // Level 16 still fits the 17 base items and adds nothing. Level 20 adds 5 for 22 items,
    // indices 0 to 21, with 20 current and 21 locked.
    if (level > kBaseItems - 1 && container && itemPrefab) {
        // Stored level 17 adds two items (labels 18 and 19): the next one to play and one locked after it.
        for (std::int32_t i = 0; i < level - 15; ++i) {
            engine::GameObject& copy = engine().instantiate(*itemPrefab, container);
            copy.setName("Level" + std::to_string(container->childCount()));
        }
    }
    haptics = &getOrAddHaptics(gameObject());
}

void LevelSelection::start() {
    flow::withAds("ShowBannerAdTop", [](auto& ads) { ads.ShowBannerAdTop(); });
    const std::int32_t level = storedLevel();
    platform::Preferences& prefs = PreferenceStore::get();
    engine::Tweens& tweens = engine::Tweens::of(engine());

    // Runs on across the containers, so an item's level index does not restart with each one.
    int n = 0;
    const std::size_t containers = pageParent ? pageParent->childCount() : 0;
    for (std::size_t p = 0; p < containers; ++p) {
        engine::GameObject& container = *pageParent->child(p);
        for (std::size_t i = 0; i < container.childCount(); ++i, ++n) {
            engine::GameObject& item = *container.child(i);
            engine::GameObject* text = item.child(3);
            auto* label = text ? text->get<engine::TextLabel>() : nullptr;
            if (n < level) {
                show(item.child(0), true);
                show(item.child(1), false);
                show(item.child(2), false);
                show(item.child(4), false);
                // Clamped because the value picks a sprite: a stored 7 counts as 2 and a -1 as 0.
                // The second bound below covers a short sprite list, where 2 stars with two
                // sprites use index 1.
                const std::int32_t stars = std::clamp(prefs.getInt("levelStars" + std::to_string(n), 0), 0, 2);
                if (engine::GameObject* s = item.child(5); s && !starsSprites.empty()) {
                    if (auto* image = s->get<engine::Image>())
                        image->sprite = starsSprites[std::min<std::size_t>(stars, starsSprites.size() - 1)];
                }
                if (label) label->text = std::to_string(n + 1);
                // The listener gets the index while the label counts from 1: the item labelled 5
                // passes 4.
                bindLevel(*this, item, item.child(0), n);
            } else if (n == level) {
                show(item.child(0), false);
                show(item.child(1), true);
                show(item.child(2), false);
                show(item.child(4), false);
                show(item.child(5), false);
                if (btnEffect && item.child(1)) {
                    // Reparented before the tweens, because their target of 0, 0 is measured
                    // within the parent: the highlight glides onto the current item in 0.1
                    // seconds.
                    btnEffect->setParentKeepingPlace(item.child(1));
                    tweens.moveAnchoredX(*btnEffect, 0.0f, 0.1f).setEase(engine::TweenType::Linear).setLoopOnce();
                    tweens.moveAnchoredY(*btnEffect, 0.0f, 0.1f).setEase(engine::TweenType::Linear).setLoopOnce();
                }
                if (auto* rt = text ? text->get<engine::RectTransform>() : nullptr)
                    tweens.moveAnchoredY(*rt, 11.0f, 0.1f).setEase(engine::TweenType::Linear).setLoopOnce();
                if (label) {
                    label->text = std::to_string(n + 1);
                    label->color = {0.0f, 0.0f, 0.0f, 1.0f};
                }
                bindLevel(*this, item, item.child(1), n);
            } else {
                // Locked: no listener is added, so the level cannot be started.
                show(item.child(0), false);
                show(item.child(1), false);
                show(item.child(2), true);
                show(item.child(4), true);
                show(item.child(5), false);
                // The number is hidden too, leaving the locked background and the overlay.
                show(item.child(3), false);
            }
        }
    }
    AnalyticsSignInHandler::LogEvent("LevelSelection_reach");
}

void LevelSelection::OnLevelBtnClick(Item*, int index) {
    if (haptics) haptics->SuccessButton();
    if (clickLvl) clickLvl->play();
    // Stored before the scene loads. ScoreUpdate later reads the same key to decide whose stars to
    // write and whether a new level is unlocked.
    PreferenceStore::get().setInt("SelectedLevel", index);
    flow::withAds("ShowInterstitialAd", [](auto& ads) { ads.ShowInterstitialAd(); });
    engine().loadScene("Game");
}

void LevelSelection::BackBtnClick() {
    if (haptics) haptics->FailureButton();
    flow::withAds("ShowInterstitialAd", [](auto& ads) { ads.ShowInterstitialAd(); });
    engine().loadScene("HomeScreen");
}

} // namespace LevelSelection
