#pragma once
// Item: one track item that shows either its rich or its poor variant. Each
// item draws once when it starts, against the level's rich chance; a poor item
// also picks one of its poor looks from the same draw.
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

class Item : public engine::Component {
public:
    bool isRich = false; ///< the outcome of the draw: the rich variant is shown
    engine::Ref<engine::GameObject> RichObj;
    engine::Ref<engine::GameObject> PoorObj;
    std::vector<engine::Ref<engine::GameObject>> poorObjects; ///< looks of the poor variant; at least one

    void start() override;
};
