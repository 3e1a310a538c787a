#pragma once
// TrackProgress: a thin bar under the wealth meter that fills as the character
// nears the finish gate, so the player knows how far the level still runs.
#include "engine/component.h"
#include "engine/ref.h"

namespace engine {
class Image;
}

class TrackProgress : public engine::Component {
public:
    engine::Ref<engine::GameObject> player; ///< the walking character
    engine::Ref<engine::Image> fill;        ///< filled from 0 at the start to 1 at the finish
    /// Where the patches are laid, the end patch with the gate last; null: the gate is looked for everywhere.
    engine::Ref<engine::GameObject> track;

    void start() override;
    void update() override;

private:
    engine::GameObject* findGate() const;

    float startZ_ = 0;
    float finishZ_ = 0;
    bool haveFinish_ = false;
};
