#pragma once
// ConfirmationPanel: the parts of the skin shop's confirmation panel, which
// the shop fills in each time it opens it. It has no behaviour of its own.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/text_label.h"

class ConfirmationPanel : public engine::Component {
public:
    engine::Ref<engine::TextLabel> messageTxt;
    engine::Ref<engine::TextLabel> confirmButtonTxt;
    engine::Ref<engine::GameObject> confirmButton; ///< the object carrying the confirm button
};
