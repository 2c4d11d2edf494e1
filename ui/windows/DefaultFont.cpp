#include "ui/windows/DefaultFont.h"

#ifdef ORV_DEFAULT_FONT
// The font file itself, placed in the binary by the assembler.
asm(".section .rodata\n"
    ".balign 16\n"
    ".global orv_default_font_begin\n"
    "orv_default_font_begin:\n"
    ".incbin \"" ORV_DEFAULT_FONT
    "\"\n"
    ".global orv_default_font_end\n"
    "orv_default_font_end:\n"
    ".previous\n");
extern "C" const char orv_default_font_begin[];
extern "C" const char orv_default_font_end[];
#endif

namespace orv {

std::string_view DefaultFontBytes() {
#ifdef ORV_DEFAULT_FONT
    return {orv_default_font_begin,
            static_cast<std::size_t>(orv_default_font_end - orv_default_font_begin)};
#else
    return {};
#endif
}

}  // namespace orv
