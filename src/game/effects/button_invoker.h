#pragma once
// ButtonInvoker: one button that fires others. Each time it is shown it makes
// `invoke` the only run-time listener of the button on its own object;
// invoke clicks every listed button in order, skipping empty entries.
#include <vector>

#include "engine/component.h"
#include "engine/ui/button.h"

class ButtonInvoker : public engine::Component {
public:
    std::vector<engine::Ref<engine::Button>> _buttons;

    void invoke();

    void onEnable() override;
};
