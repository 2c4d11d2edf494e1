#pragma once
// A chat's text field: it keeps its focus when the usual means deselect it
// (a touch elsewhere) and loses it only through Deselect.

#include "toolkit/UIInput.h"

namespace orv {

class ChatInput : public toolkit::UIInput {
    ORV_TYPE(ChatInput, toolkit::UIInput)
public:
    // Ends the field's selection.
    void Deselect() { UIInput::OnDeselectEvent(); }

protected:
    void OnDeselectEvent() override {}
};

}  // namespace orv
