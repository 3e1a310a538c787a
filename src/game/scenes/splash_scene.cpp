// The first scene: the game's title while the services start. It hands over
// to the home screen after a fixed pause once the home screen exists.
#include "game/scenes/scenes.h"

namespace scenes {

void buildSplash(engine::Engine& e) {
    e.create("SplashRoot");
    buildAdObject(e);
}

} // namespace scenes
