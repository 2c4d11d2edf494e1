#pragma once
// Arabic for renderers that draw code points as they come: letters become the
// presentation form their neighbours call for (isolated, initial, medial,
// final), chosen ligatures their single code point, with the settings the game
// hands over. Joining and per-letter forms come from FriBidi.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv::ui {

// One ligature of the Arabic Presentation Forms blocks: its Unicode name
// without the form suffix, the letters it stands for, and its code point when
// isolated, final, initial and medial (0 where Unicode has none).
struct ArabicLigature {
    std::string_view name;
    std::u32string_view letters;
    std::array<char32_t, 4> forms;
};

class ArabicShaper {
public:
    // The game's settings: Arabic, harakat deleted and not shifted, tatweel
    // kept, zero-width joiners honoured, isolated forms, ligatures on with only
    // Allah and the four lam-alef ligatures enabled.
    ArabicShaper();

    bool deleteHarakat = true;
    // Display order only: vowel marks stay after their letter instead of
    // being reversed with the run.
    bool shiftHarakatPosition = false;
    bool deleteTatweel = false;
    // On: U+200D makes its neighbours join. Off: it joins nothing. It is
    // dropped from the output either way.
    bool supportZeroWidthJoiner = true;
    // Isolated letters keep their plain code point.
    bool useUnshapedInsteadOfIsolated = false;
    bool supportLigatures = true;

    bool operator==(const ArabicShaper&) const = default;

    // "Arabic" keeps digits as written; "Persian" and "Urdu" write them with
    // the extended Arabic-Indic digits.
    const std::string& Language() const { return _language; }
    // False (and nothing changes) for another language.
    bool SetLanguage(std::string_view language);

    // By Unicode name ("ARABIC LIGATURE LAM WITH ALEF"); false for a name the
    // table does not list.
    bool SetLigature(std::string_view name, bool on);
    bool IsLigatureOn(std::string_view name) const;
    static std::span<const ArabicLigature> LigatureTable();

    // Presentation forms in logical order, for a layout that orders
    // bidirectional text itself.
    std::u32string Shape(std::u32string_view text) const;
    std::string Shape(std::string_view utf8) const;
    // Shaped, then every line in the order it is drawn from left to right
    // (right-to-left runs reversed and their brackets mirrored, left-to-right
    // runs as written).
    std::u32string ShapeForDisplay(std::u32string_view text) const;
    std::string ShapeForDisplay(std::string_view utf8) const;

private:
    std::u32string DisplayLine(std::u32string_view line) const;

    std::string _language = "Arabic";
    // By index in LigatureTable(); bytes, so comparing shapers is cheap.
    std::vector<std::uint8_t> _ligatureOn;
};

}  // namespace orv::ui
