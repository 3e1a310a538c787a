/*
 * Waits in a routine, so frames keep running until the scene changes.
 */
#include "game/meta/splash.h"

#include "engine/engine.h"

void Splash::start() { startRoutine(Start()); }

engine::Routine Splash::Start() {
    co_await engine::seconds(5);
    engine().loadScene("HomeScreen");
}
