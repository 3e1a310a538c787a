#pragma once
// ATTChecker: the consent checker of the first scene. It waits 5 s after it
// starts and then opens the home screen.
#include "engine/component.h"
#include "engine/routine.h"

class ATTChecker : public engine::Component {
public:
    bool SHOW_ATT_ONE_TIME = true; ///< not read on this platform

    void start() override;

private:
    engine::Routine OpenHomeScreen();
};
