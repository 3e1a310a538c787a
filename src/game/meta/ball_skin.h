#pragma once
// BallSkin: dresses a ball in the look of the skin in use. Its children are
// the looks in skin order; the one at selectedSkin is shown and the others
// hidden, on activation and whenever the selection changes. An index with no
// look (a stray stored value) shows the first.
#include "engine/component.h"

class BallSkin : public engine::Component {
public:
    void onEnable() override;
    void onDisable() override;

private:
    void OnSelectedBallChange();
};
