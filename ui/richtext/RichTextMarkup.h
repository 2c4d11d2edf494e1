#pragma once
// The rich-text markup of chat lines, mails and notices: text runs styled by
// <font face= size= color=> and <b>, line breaks <br>, links <a href=> and
// inline images <img src= width= height= fps=>. Any input parses: unknown or
// broken tags are kept as the text they are, nesting and sizes are bounded,
// and attribute values stay plain data (nothing here opens a file or runs a
// script).

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace orv::ui {

struct RichTextStyle {
    std::string font;  // empty: the host's default font
    int size = 0;      // 0: the host's default size
    engine::Color32 color{255, 255, 255, 255};
    bool bold = false;
    std::string link;  // empty: not a link
};

struct RichTextElement {
    enum class Kind { Text, LineBreak, Image };
    Kind kind = Kind::Text;
    std::string text;  // Text: the run, entities decoded; Image: the source
    RichTextStyle style;
    int width = 0;  // Image: 0 takes the image's own size
    int height = 0;
    int fps = -1;  // Image: below 0 a still sprite
};

struct RichTextDocument {
    std::vector<RichTextElement> elements;
    // Why part of the input was shown as plain text or left out, or empty.
    std::string error;
};

inline constexpr std::size_t kMaxMarkupBytes = 64 * 1024;
inline constexpr int kMaxMarkupDepth = 32;

RichTextDocument ParseRichText(std::string_view markup);

}  // namespace orv::ui
