#pragma once
// ball: a 2D object that the off-screen recycler takes back; it carries the
// ids of the triggers it is inside, which the recycler clears.
#include <cstdint>
#include <vector>

#include "engine/component.h"

class ball : public engine::Component {
public:
    std::vector<std::int32_t> TriggerIds; ///< empty when made
};
