// Any bytes as a font file: refused with a reason, or opened and able to lay
// out Latin, Arabic and mixed text (shaping, bidirectional runs, wrapping
// and rasterizing into the atlas) without a fault.
#include <cstddef>
#include <cstdint>

#include "engine/text/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::engine;
    std::string error;
    auto font = Font::Decode(Blob(Bytes(data, data + size)), error);
    if (!font) {
        return 0;
    }
    for (const char* text : {"Fuzzed text 0123", "\u0628\u064A\u062A \u0644\u0627 12",
                             "mixed \u0633\u0644\u0627\u0645 words\nsecond line"}) {
        font->Layout(text, {.size = 24, .maxWidth = 60});
        font->Layout(text, {.size = 7, .direction = TextDirection::RightToLeft});
    }
    return 0;
}
