/*
 * Counts a label as in the world unless its object has a rect and is on screen.
 */
#include "engine/ui/text_label.h"

#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool TextLabel::inWorld() const { return !ui::rectOf(gameObject()) || !ui::onScreen(gameObject()); }

} // namespace engine
