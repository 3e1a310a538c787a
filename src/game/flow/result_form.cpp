/*
 * Applies the won or lost form whenever it is enabled, so isLose must be set before the panel's
 * body is shown.
 */
#include "game/flow/result_form.h"

#include "game/flow/game_complete_ui_panel.h"

void ResultForm::onEnable() {
    // Without a panel the won form applies.
    const bool lost = panel && panel->isLose;
    for (auto& o : wonOnly) {
        if (o) o->setActive(!lost);
    }
    for (auto& o : lostOnly) {
        if (o) o->setActive(lost);
    }
    for (const Place& p : places) {
        if (!p.rect) continue;
        const glm::vec2 at = lost ? p.lost : p.won;
        p.rect->anchoredPosition = {at.x, at.y, p.rect->anchoredPosition.z};
    }
}
