#pragma once
// HouseadsActivate: keeps one object shown exactly while another one is (its
// own flag, not its parents'), checked after every frame's updates. The house-ad
// panel's backdrop follows the panel with it.
#include "engine/component.h"
#include "engine/ref.h"

class HouseadsActivate : public engine::Component {
public:
    engine::Ref<engine::GameObject> Listner;   ///< the follower
    engine::Ref<engine::GameObject> activater; ///< the one it follows

    void lateUpdate() override;
};
