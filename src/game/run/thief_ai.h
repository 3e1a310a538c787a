#pragma once
// ThiefAI: marks a pickpocket on the track. It carries no data and does
// nothing by itself: the thief's movement and its "MakePoor" touch come from
// the props it sits on.
#include "engine/component.h"

class ThiefAI : public engine::Component {};
