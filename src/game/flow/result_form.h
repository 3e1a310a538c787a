#pragma once
// ResultForm: sits on the result panel's body and shows the parts that belong
// to one form of the panel only - the score badge and the Next button after a
// win, the consoling line and the Try-again button after a lost run - so a
// lost run never offers to skip ahead. Elements both forms share can stand in
// a place of each form's own, so neither form leaves a gap or sits off centre.
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/rect_transform.h"

class GameCompleteUIPanel;

class ResultForm : public engine::Component {
public:
    engine::Ref<GameCompleteUIPanel> panel;              ///< whose isLose decides the form
    std::vector<engine::Ref<engine::GameObject>> wonOnly;
    std::vector<engine::Ref<engine::GameObject>> lostOnly;
    struct Place {
        engine::Ref<engine::RectTransform> rect;
        glm::vec2 won{0.0f}, lost{0.0f}; ///< its anchored position in each form
    };
    std::vector<Place> places;

    void onEnable() override;
};
