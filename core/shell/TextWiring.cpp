/*
 * Connects the text classes to the resource module, the core and the keyboard through callbacks,
 * so that they need not include those parts themselves. WireText installs the three hooks and
 * UnwireText clears the same three.
 */
#include "core/shell/TextWiring.h"

#include "core/shell/OrvCore.h"
#include "platform/keyboard/KeyboardWrapper.h"
#include "res/ResModule.h"
#include "toolkit/UIInput.h"
#include "ui/richtext/RichTextImage.h"
#include "ui/richtext/UIRichText.h"

namespace orv {

void WireText() {
    ResModule::SetRichTextReset([] { ui::UIRichText::ReleaseDeviceResources(); });
    // Reads the flag at each call, so a later change of IsArabic is seen without wiring again.
    ui::RichTextImage::SetArabicCheck([] { return OrvCore::IsArabic; });
    toolkit::UIInput::SetKeyboardOpener([](const std::string& text, int keyboardType) {
        return static_cast<toolkit::UIInputKeyboard*>(
            KeyboardWrapper::Open(text, keyboardType).get());
    });
}

void UnwireText() {
    ResModule::SetRichTextReset(nullptr);
    ui::RichTextImage::SetArabicCheck(nullptr);
    toolkit::UIInput::SetKeyboardOpener(nullptr);
}

}  // namespace orv
