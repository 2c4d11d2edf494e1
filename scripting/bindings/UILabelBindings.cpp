/*
 * Binds the toolkit's text label. Text, font, size, alignment and the two flags are assigned
 * through setters, while processedText and printedSize are results that scripts can just read.
 */
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UILabel.h"

namespace orv {

void BindUILabel(bind::Registry& registry) {
    using toolkit::UILabel;
    registry.Class<UILabel>("UILabel", "Text with [RRGGBBAA] colour codes, wrapped to its width.")
        .Property("text", &UILabel::text, &UILabel::SetText, "The text, colour codes included.")
        .Property("font", &UILabel::font, &UILabel::SetFont, "The font it is laid out with.")
        .Property("fontSize", &UILabel::fontSize, &UILabel::SetFontSize, "Pixels per em.")
        .Property(
            "alignment", [](const UILabel& l) { return static_cast<int>(l.alignment()); },
            [](UILabel& l, int a) {
                // The number is checked before the cast, so that no value outside 0 to 3 becomes a
                // TextAlign. A script that assigns 4 or -1 gets no error here, and the label keeps
                // its former alignment.
                if (a >= 0 && a <= 3) {
                    l.SetAlignment(static_cast<toolkit::TextAlign>(a));
                }
            },
            "0 natural (each paragraph on its own start side), 1 left, 2 centre, 3 right.")
        .Property("supportEncoding", &UILabel::supportEncoding, &UILabel::SetSupportEncoding,
                  "Whether colour codes apply.")
        .Property("isGrey", &UILabel::isGrey, &UILabel::SetGrey, "Grey rendering.")
        .ReadOnly("processedText", &UILabel::processedText, "The text without colour codes.")
        .ReadOnly("printedSize", &UILabel::printedSize, "The laid-out text's size.");
}

}  // namespace orv
