/*
 * Puts away whatever enters the trigger; hiding and reordering come before the ball lookup, so an
 * object without a ball is put away too.
 */
#include "game/run/off_screen.h"

#include "game/run/ball.h"
#include "platform/log.h"

void OffScreen::onTriggerEnter2D(engine::Component& other) {
    engine::GameObject& object = other.gameObject();
    object.setActive(false);
    if (engine::GameObject* parent = object.parent()) object.setSiblingIndex(parent->childCount() - 1);
    if (ball* b = object.get<ball>()) {
        b->TriggerIds.clear();
    } else {
        platform::log::error("\"", object.name(), "\" left the screen without a ball component; give it one");
    }
}
