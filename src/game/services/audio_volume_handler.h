#pragma once
// AudioVolumeHandler: placed in a scene, it sets the volume of that scene's
// sounds and of the persistent background music when it becomes active.
#include "engine/component.h"

class AudioVolumeHandler : public engine::Component {
public:
    float Volume = 0.25f;   ///< for every audio source on this object and below it (inactive ones too)
    float BgVolume = 0.25f; ///< for the facade's background music

    void onEnable() override;
};
