/*
 * Binds the text field: its content, selection, focus and events. The value, selection ends and
 * focus are assigned through setters, so the field can react to a change, while settings such as
 * characterLimit are bound by a single member pointer. The submit and change lists can be read but
 * not replaced.
 */
#include <string>

#include "scripting/bindings/EventListShared.h"
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UIInput.h"

namespace orv {

void BindUIInput(bind::Registry& registry) {
    using toolkit::UIInput;
    // An example of the unit: a letter, an emoji outside the Basic Multilingual Plane and another
    // letter take 1 + 2 + 1 = 4 units. The caret can stand at 0, 1, 3 or 4, but not at 2, which
    // would split the pair. cursorPosition is read-only; a script moves the caret through
    // selectionEnd, which is the same position.
    registry
        .Class<UIInput>(
            "UIInput",
            "A text field; positions count UTF-16 code units and never fall inside a pair.")
        .Property("value", &UIInput::value, &UIInput::SetValue,
                  "Its text; setting it puts the caret at the end.")
        .Property("label", &UIInput::label, "The label that shows it.")
        .Property("defaultText", &UIInput::defaultText, "Shown while empty and not selected.")
        .Property("characterLimit", &UIInput::characterLimit, "Most UTF-16 units; 0 for none.")
        .Property("keyboardType", &UIInput::keyboardType, "The soft keyboard's kind.")
        .Property("selectionStart", &UIInput::selectionStart, &UIInput::SetSelectionStart,
                  "Where the selection starts.")
        .Property("selectionEnd", &UIInput::selectionEnd, &UIInput::SetSelectionEnd,
                  "Where the selection ends (the caret).")
        .ReadOnly("cursorPosition", &UIInput::cursorPosition, "The caret.")
        .Property("isSelected", &UIInput::isSelected, &UIInput::SetSelected,
                  "Whether it has the focus (and the keyboard).")
        .ReadOnly("onSubmit", EventListOf(&UIInput::onSubmit), "Raised when the entry ends.")
        .ReadOnly("onChange", EventListOf(&UIInput::onChange), "Raised when the text changes.")
        .Static(
            "selection", [] { return UIInput::selection(); }, "The field with the focus, or nil.")
        .Method("SelectRange", &UIInput::SelectRange, "Selects from start to end.")
        .Method(
            "Insert", [](UIInput& input, const std::string& text) { input.Insert(text); },
            "Replaces the selection by a text.")
        .Method("DoBackspace", &UIInput::DoBackspace,
                "Deletes the selection or the character before the caret.")
        .Method("UpdateLabel", &UIInput::UpdateLabel, "Shows the text in its label again.")
        .Method("ForceFinishComposing", &UIInput::ForceFinishComposing,
                "Ends the keyboard's composition, keeping its text.");
}

}  // namespace orv
