#include "game/run/item.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "game/run/collectable_item.h"
#include "game/content/part_builder.h"
#include "game/core/game_manager.h"
#include "platform/log.h"

void Item::start() {
    const int r = engine().random().range(0, 500);
    isRich = r % 10 <= GameManager::probablity;
    if (isRich) {
        RichObj->setActive(true);
        if (PoorObj) PoorObj->setActive(false);
        if (richLook && richPile) {
            for (std::size_t i = 0; i < RichObj->childCount(); ++i) fillRiches(*RichObj->child(i));
        } else if (richLook) {
            fillRiches(*RichObj);
        }
        return;
    }
    if (poorTouch) {
        // Nothing looks at a hidden variant again (dumps, scripts and contacts see active objects only): it goes
        // now, so the poor side built next takes its memory instead of adding to the level's peak.
        RichObj->setActive(false);
        engine().destroyNow(*RichObj);
        buildPoor();
    } else {
        PoorObj->setActive(true);
        RichObj->setActive(false);
    }
    // The same draw picks the look, so with a high rich chance the poor items
    // all share the look that the remaining values of r lead to.
    if (poorLooks && !poorLooks->empty()) {
        content::build(engine(), *PoorObj, (*poorLooks)[static_cast<std::size_t>(r) % poorLooks->size()]);
        return;
    }
    if (poorObjects.empty()) {
        platform::log::error("the item \"", gameObject().name(), "\" has no poor looks; give it at least one");
        return;
    }
    poorObjects[static_cast<std::size_t>(r) % poorObjects.size()]->setActive(true);
}

// The holder's first child is the look's top object, built with the item; the ground goes beside it.
void Item::fillRiches(engine::GameObject& holder) {
    engine::GameObject* top = holder.child(0);
    if (!top) return;
    if (richGround) content::build(engine(), holder, *richGround);
    content::buildBelow(engine(), *top, *richLook);
}

// The poor variant as the track lays it out: touching it hides the whole item.
void Item::buildPoor() {
    engine::GameObject& poor = engine().create("Poor", &gameObject());
    poor.setTag("MakePoor");
    auto& box = poor.add<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = poorTouch->size;
    box.center = poorTouch->centre;
    poor.add<CollectableItem>().parent = &gameObject();
    if (poorGround) content::build(engine(), poor, *poorGround);
    PoorObj = &poor;
}
