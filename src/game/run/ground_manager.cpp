#include "game/run/ground_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/core/bounds.h"
#include "platform/log.h"

std::int32_t GroundManager::CurrentLevel() const { return bounds::storedLevel("Level", 0); }

std::int32_t GroundManager::PatchPerLevel() const {
    // In single precision on purpose: 5 x 1.2f is exactly 6, so level 4 gets six patches.
    return static_cast<std::int32_t>(static_cast<float>(CurrentLevel() + 1) * 1.2f);
}

std::int32_t GroundManager::kindAt(std::int32_t unlocked, std::int32_t i, std::int32_t kinds) {
    return std::max(unlocked - i, 0) % kinds;
}

std::vector<bool> GroundManager::kindsLaidOut(std::size_t kinds) const {
    std::vector<bool> used(kinds, false);
    if (kinds == 0) return used;
    const std::int32_t unlocked = (CurrentLevel() + 1) / changePatchAfterLevel;
    // Past the newest kinds the row is all kind 0, so the first few patches tell it all.
    const std::int32_t count = std::min(PatchPerLevel(), static_cast<std::int32_t>(kinds) + 1);
    for (std::int32_t i = 0; i < count; ++i) {
        used[static_cast<std::size_t>(kindAt(unlocked, i, static_cast<std::int32_t>(kinds)))] = true;
    }
    return used;
}

void GroundManager::onEnable() {
    const std::int32_t L = CurrentLevel();
    unlockedPatch = (L + 1) / changePatchAfterLevel;
    const std::int32_t count = PatchPerLevel();
    const auto kinds = static_cast<std::int32_t>(Patches.size());
    engine::GameObject* parent = PatchParent.get();
    auto place = [&](const engine::GameObject& original, std::int32_t i) {
        engine::GameObject& copy = engine().instantiate(original, parent);
        copy.transform().setPosition({0.0f, 0.0f, kPatchLength * static_cast<float>(i)});
        copy.transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    };
    if (kinds == 0 || !endPatch) {
        platform::log::error("GroundManager on \"", gameObject().name(), "\" needs patch kinds and an end patch; no track is laid");
        return;
    }
    // Each kind goes as soon as the row needs no more copies of it, so the copies after it take its memory instead
    // of adding to the level's peak (the newer kinds lead the row once each, kind 0 fills the rest).
    std::vector<std::int32_t> lastCopy(Patches.size(), -1);
    for (std::int32_t i = 0; i < count; ++i) lastCopy[static_cast<std::size_t>(kindAt(unlockedPatch, i, kinds))] = i;
    for (std::size_t k = 0; k < Patches.size(); ++k) {
        if (lastCopy[k] < 0 && Patches[k]) engine().destroyNow(*Patches[k]);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(kindAt(unlockedPatch, i, kinds));
        engine::GameObject* kind = Patches[k].get();
        if (!kind) {
            platform::log::error("GroundManager on \"", gameObject().name(), "\": patch kind ", k,
                                 " is not built; its patch is left out");
            continue;
        }
        place(*kind, i);
        if (lastCopy[k] == i) engine().destroyNow(*kind);
    }
    place(*endPatch, count);
    engine().destroyNow(*endPatch);
}
