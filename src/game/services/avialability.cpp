/*
 * Switches badge objects by a stored count read once at start; a missing key counts as 0, so the
 * badge stays hidden.
 */
#include "game/services/avialability.h"

#include "game/core/preference_store.h"
#include "game/effects/scale_btn_effect.h"

void Avialability::start() {
    const std::int32_t count = PreferenceStore::get().getInt(Key, 0);
    const bool available = count >= 1;
    for (auto& item : OffItemOnUnavilable) {
        if (item) item->setActive(available);
    }
    if (!available) return;
    if (text) text->text = std::to_string(count);
    if (WhereToAdComponent) WhereToAdComponent->add<ScaleBtnEffect>();
}
