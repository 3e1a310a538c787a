#pragma once
// CollectableItem: sits on a touchable part of a track item ("MakeRich" or
// "MakePoor") and names the object that vanishes when the player touches it.
#include "engine/component.h"
#include "engine/ref.h"

class CollectableItem : public engine::Component {
public:
    engine::Ref<engine::GameObject> parent; ///< hidden when this collectable is touched
};
