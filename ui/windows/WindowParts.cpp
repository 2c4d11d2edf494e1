/*
 * Changes parts of a window through references that may be empty, and fills numbered placeholders
 * in texts. Each setter resolves its reference with Get and does nothing on null, while
 * FormatComposite builds a new string in one pass.
 */
#include "ui/windows/WindowParts.h"

#include <cctype>

#include "engine/scene/Transform.h"
#include "toolkit/UIButton.h"

namespace orv::windows {

void SetText(const engine::Ref<toolkit::UILabel>& label, const std::string& text) {
    if (toolkit::UILabel* target = label.Get()) {
        target->SetText(text);
    }
}

void SetButtonText(const engine::Ref<engine::SceneObject>& button, const std::string& text) {
    engine::SceneObject* object = button.Get();
    if (!object) {
        return;
    }
    // A button component takes precedence; without one the text goes to a label from the child
    // search, if there is one.
    if (auto* control = object->GetComponent<toolkit::UIButton>()) {
        control->SetButtonText(text, 1);
    } else if (auto* label = object->GetComponentInChildren<toolkit::UILabel>(true)) {
        label->SetText(text);
    }
}

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.Get()) {
        target->SetActive(shown);
    }
}

void SetLocalX(const engine::Ref<engine::SceneObject>& object, float x) {
    if (engine::SceneObject* target = object.Get()) {
        engine::Vector3 p = target->GetTransform()->LocalPosition();
        p.x = x;
        target->GetTransform()->SetLocalPosition(p);
    }
}

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '{') {
            const std::size_t close = format.find('}', i + 1);
            // One to three characters may stand between the braces, so stoul gets at most 999 and
            // cannot overflow: {12} has close - i = 3 and passes, {1234} has 5 and stays text.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                const std::string_view digits = format.substr(i + 1, close - i - 1);
                bool numeric = true;
                for (char d : digits) {
                    numeric = numeric && std::isdigit(static_cast<unsigned char>(d));
                }
                if (numeric) {
                    const std::size_t index = std::stoul(std::string(digits));
                    if (index < args.size()) {
                        out += args[index];
                        // Continues after the placeholder, so an argument that itself contains {1}
                        // is not expanded again.
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // Copies just this character and rescans from the next, so {{0} with argument a gives {a.
        out += c;
        ++i;
    }
    return out;
}

}  // namespace orv::windows
