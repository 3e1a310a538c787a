#pragma once
// ResultForm: sits on the result panel's body and shows the parts that belong
// to one form of the panel only - the score badge and the Next button after a
// win, the consoling line and the Try-again button after a lost run - so a
// lost run never offers to skip ahead.
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

class GameCompleteUIPanel;

class ResultForm : public engine::Component {
public:
    engine::Ref<GameCompleteUIPanel> panel;              ///< whose isLose decides the form
    std::vector<engine::Ref<engine::GameObject>> wonOnly;
    std::vector<engine::Ref<engine::GameObject>> lostOnly;

    void onEnable() override;
};
