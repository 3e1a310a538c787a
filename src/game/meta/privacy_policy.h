#pragma once
// PrivacyPolicy: the privacy notice ("pp"). It takes the banner away while the
// notice is read; agreeing stores "isPP" = 1 and goes back home.
#include "engine/component.h"

class PrivacyPolicy : public engine::Component {
public:
    void OnAgreeButtonClick();

    void start() override;
};
