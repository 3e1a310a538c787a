/*
 * Opens HomeScreen from a routine, so start() returns before the five-second wait ends.
 */
#include "game/services/att_checker.h"

#include "engine/engine.h"

void ATTChecker::start() { startRoutine(OpenHomeScreen()); }

engine::Routine ATTChecker::OpenHomeScreen() {
    co_await engine::seconds(5);
    engine().loadScene("HomeScreen");
}
