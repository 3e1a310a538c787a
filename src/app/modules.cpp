// The modules of the program, in the order they start. Each module lives in its
// own file and registers its script steps, dump sections and shut-down work.
#include "app/app.h"
#include "game/scenes/scenes.h"

namespace app {

void installModules(App& app) {
    scenes::registerAll(app.engine());
    if (app.failed()) return;
}

} // namespace app
