#pragma once
// BallHome: the ball bouncing around the home screen. Every 5 s it takes a new
// random colour (its trail follows), every 20 s its speed is set back to
// `veocity` in the direction it is moving, and every bounce plays its sound.
// The walls, the bounciness and the first push come from the scene.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render/audio_source.h"
#include "engine/routine.h"

class BallHome : public engine::Component {
public:
    float veocity = 5.0f; ///< speed restored every 20 s, world units a second

    void start() override;
    void onCollisionEnter2D(engine::Component& other) override;

private:
    engine::Routine Start();
    engine::Ref<engine::AudioSource> ASo;
};
