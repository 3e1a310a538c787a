/*
 * Asks for the banner's removal at the start; agreeing writes the flag first and then loads the
 * home screen.
 */
#include "game/meta/privacy_policy.h"

#include "engine/engine.h"
#include "game/core/preference_store.h"
#include "game/flow/ads.h"

void PrivacyPolicy::start() {
    flow::withAds("DestroyBanner", [](auto& ads) { ads.DestroyBanner(); });
}

void PrivacyPolicy::OnAgreeButtonClick() {
    PreferenceStore::get().setInt("isPP", 1);
    engine().loadScene("HomeScreen");
}
