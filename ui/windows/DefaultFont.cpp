/*
 * Hands out fonts that the assembler copies into read-only data at build time, each between a
 * begin and an end symbol. ORV_DEFAULT_FONT and ORV_DEFAULT_ARABIC_FONT hold the file paths as
 * string literals; one left undefined gives an empty view.
 */
#include "ui/windows/DefaultFont.h"

// A file placed in the binary by the assembler, between two symbols.
#define ORV_EMBED_FILE(symbol, path)          \
    asm(".section .rodata\n"                  \
        ".balign 16\n"                        \
        ".global " #symbol "_begin\n" #symbol \
        "_begin:\n"                           \
        ".incbin \"" path                     \
        "\"\n"                                \
        ".global " #symbol "_end\n" #symbol   \
        "_end:\n"                             \
        ".previous\n");                       \
    extern "C" const char symbol##_begin[];   \
    extern "C" const char symbol##_end[];

#ifdef ORV_DEFAULT_FONT
ORV_EMBED_FILE(orv_default_font, ORV_DEFAULT_FONT)
#endif
#ifdef ORV_DEFAULT_ARABIC_FONT
ORV_EMBED_FILE(orv_default_arabic_font, ORV_DEFAULT_ARABIC_FONT)
#endif

namespace orv {

std::string_view DefaultFontBytes() {
#ifdef ORV_DEFAULT_FONT
    // The length is the distance between the two symbols. No terminator follows the bytes, so they
    // must not be read as a C string.
    return {orv_default_font_begin,
            static_cast<std::size_t>(orv_default_font_end - orv_default_font_begin)};
#else
    return {};
#endif
}

std::string_view DefaultArabicFontBytes() {
#ifdef ORV_DEFAULT_ARABIC_FONT
    return {orv_default_arabic_font_begin,
            static_cast<std::size_t>(orv_default_arabic_font_end - orv_default_arabic_font_begin)};
#else
    return {};
#endif
}

}  // namespace orv
