#pragma once
// Splash: the first screen. It shows the game's title for five seconds while
// the services start, then hands over to the home screen.
#include "engine/component.h"
#include "engine/routine.h"

class Splash : public engine::Component {
public:
    void start() override;

private:
    engine::Routine Start();
};
