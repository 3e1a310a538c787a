#pragma once
// DownArrowEffect: a hint arrow that bobs to anchored y `yPosition` and back
// every 0.5 s. It starts by itself with autoPlayEffect, or when PlayEffect is
// called otherwise; PauseEffect and ResumeEffect hold and release the bob.
#include <climits>
#include <cstdint>

#include "engine/component.h"

class DownArrowEffect : public engine::Component {
public:
    float positionMultiplyer = 1;
    bool autoPlayEffect = false;
    float yPosition = 0;

private:
    float _defaultYPos = 0;
    std::int32_t tweenId = INT32_MAX; // no bob started yet

public:
    void PlayEffect();
    void PauseEffect();
    void ResumeEffect();

    void start() override;

private:
    void startBob();
};
