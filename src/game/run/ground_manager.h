#pragma once
// GroundManager: lays out the track of the level when it is activated: a
// straight row of patch copies from z = 0, 15 units apart, then the end patch.
// A longer level is a longer row; every few levels a newer patch kind leads the
// row, each following patch stepping one kind back until kind 0 fills the rest.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

class GroundManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> PatchParent; ///< parent of every created patch
    engine::Ref<engine::GameObject> endPatch;    ///< template of the closing patch with the finish (freed once the row is laid)
    std::vector<engine::Ref<engine::GameObject>> Patches; ///< patch kinds in unlocking order; at least one (freed once the row is laid)
    std::int32_t changePatchAfterLevel = 3; ///< levels per newly unlocked patch kind
    std::int32_t unlockedPatch = 0;         ///< newest unlocked kind (before wrapping), set on activation

    /// Length of one patch along z.
    static constexpr float kPatchLength = 15.0f;

    void onEnable() override;

    /// The stored highest unlocked level.
    std::int32_t CurrentLevel() const;

    /// Which of `kinds` patch kinds the stored level lays out, so a scene can
    /// build only those: an entry of Patches that is never copied may be null.
    std::vector<bool> kindsLaidOut(std::size_t kinds) const;

private:
    std::int32_t PatchPerLevel() const;
    /// The kind of the i-th patch of a row whose newest unlocked kind is `unlocked`.
    static std::int32_t kindAt(std::int32_t unlocked, std::int32_t i, std::int32_t kinds);
};
