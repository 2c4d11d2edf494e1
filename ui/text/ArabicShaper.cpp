/*
 * Rewrites Arabic text into presentation forms, so that it can be drawn glyph by glyph without a
 * shaping engine. Shape filters the letters, lets FriBidi work out how they join and merges
 * ligatures, leaving the result in reading order. DisplayLine shapes a line and then reorders it
 * for drawing from left to right, and ShapeForDisplay does so for each line of a text. The UTF-8
 * overloads only convert around these. Options are read on each call, so a change affects later
 * calls but not strings already returned.
 */
#include "ui/text/ArabicShaper.h"

#include <fribidi.h>

#include <algorithm>
#include <unordered_map>

#include "engine/text/Utf8.h"

namespace orv::ui {

namespace {

constexpr ArabicLigature kLigatures[] = {
#include "ui/text/ArabicLigatures.inc"
};

constexpr char32_t kTatweel = 0x0640;
constexpr char32_t kZeroWidthJoiner = 0x200D;

// These must match names in the ligature table exactly; the constructor ignores the false that
// SetLigature returns for an unknown one.
constexpr std::string_view kEnabledLigatures[] = {
    "ARABIC LIGATURE ALLAH",
    "ARABIC LIGATURE LAM WITH ALEF",
    "ARABIC LIGATURE LAM WITH ALEF WITH HAMZA ABOVE",
    "ARABIC LIGATURE LAM WITH ALEF WITH HAMZA BELOW",
    "ARABIC LIGATURE LAM WITH ALEF WITH MADDA ABOVE",
};

// Within Shape the choice matters only for digits: Persian and Urdu are treated alike, and Arabic
// leaves digits as they are.
constexpr std::string_view kLanguages[] = {"Arabic", "Persian", "Urdu"};

// The vowel marks: fathatan to the last combining mark of the Arabic block,
// and the superscript alef.
bool IsHaraka(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670;
}

int LigatureIndex(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kLigatures); ++i) {
        if (kLigatures[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Ligature indices by first letter, longest first so that Allah wins over
// any ligature of its first letters.
const std::unordered_map<char32_t, std::vector<int>>& LigaturesByFirstLetter() {
    // Built once on first use. A stable sort keeps table order among ligatures of equal length, so
    // the earlier entry is tried first.
    static const auto byFirst = [] {
        std::unordered_map<char32_t, std::vector<int>> map;
        for (std::size_t i = 0; i < std::size(kLigatures); ++i) {
            map[kLigatures[i].letters.front()].push_back(static_cast<int>(i));
        }
        for (auto& [first, list] : map) {
            std::stable_sort(list.begin(), list.end(), [](int a, int b) {
                return kLigatures[a].letters.size() > kLigatures[b].letters.size();
            });
        }
        return map;
    }();
    return byFirst;
}

// Embedding levels of one paragraph, with the bidi types they came from.
struct Paragraph {
    std::vector<FriBidiChar> text;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiLevel> levels;
    FriBidiParType direction = FRIBIDI_PAR_ON;
};

void Analyse(std::u32string_view text, Paragraph& out) {
    // Both callers return early on empty text, so there is at least one character here.
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    out.text.assign(text.begin(), text.end());
    out.types.resize(text.size());
    out.levels.resize(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    fribidi_get_bidi_types(out.text.data(), n, out.types.data());
    fribidi_get_bracket_types(out.text.data(), n, out.types.data(), brackets.data());
    // Neutral on entry lets the first strong character decide; FriBidi writes the direction it
    // settled on back into this field.
    out.direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(out.types.data(), brackets.data(), n, &out.direction,
                                            out.levels.data()) == 0) {
        // Only an allocation failure gets here: treat the text as one
        // right-to-left run rather than failing the line.
        std::fill(out.levels.begin(), out.levels.end(), FriBidiLevel{1});
        out.direction = FRIBIDI_PAR_RTL;
    }
}

// Picks a ligature's form from its outer letters: 0 isolated, 1 final, 2 initial, 3 medial. Lam
// with alef after a beh joins only to what precedes it, so it gives 1.
int FormIndex(FriBidiArabicProp first, FriBidiArabicProp last) {
    const bool joinsBefore = (first & FRIBIDI_MASK_JOINS_RIGHT) != 0;
    const bool joinsAfter = (last & FRIBIDI_MASK_JOINS_LEFT) != 0;
    if (joinsBefore && joinsAfter) {
        return 3;
    }
    if (joinsBefore) {
        return 1;
    }
    return joinsAfter ? 2 : 0;
}

}  // namespace

ArabicShaper::ArabicShaper() : _ligatureOn(std::size(kLigatures), false) {
    for (std::string_view name : kEnabledLigatures) {
        SetLigature(name, true);
    }
}

std::span<const ArabicLigature> ArabicShaper::LigatureTable() {
    return kLigatures;
}

bool ArabicShaper::SetLanguage(std::string_view language) {
    if (std::find(std::begin(kLanguages), std::end(kLanguages), language) == std::end(kLanguages)) {
        return false;
    }
    _language = language;
    return true;
}

bool ArabicShaper::SetLigature(std::string_view name, bool on) {
    // An unknown name changes nothing and returns false.
    const int index = LigatureIndex(name);
    if (index < 0) {
        return false;
    }
    _ligatureOn[index] = on;
    return true;
}

bool ArabicShaper::IsLigatureOn(std::string_view name) const {
    const int index = LigatureIndex(name);
    return index >= 0 && _ligatureOn[index];
}

std::u32string ArabicShaper::Shape(std::u32string_view text) const {
    const bool extendedDigits = _language != "Arabic";
    std::u32string letters;
    letters.reserve(text.size());
    for (char32_t c : text) {
        // Dropped before the joining analysis so that later indices line up, and so that a mark
        // between two letters cannot stop a ligature: lam, fatha, alef matches lam with alef only
        // once the fatha is gone.
        if ((deleteTatweel && c == kTatweel) || (deleteHarakat && IsHaraka(c))) {
            continue;
        }
        if (extendedDigits && c >= U'0' && c <= U'9') {
            // Both digit sets end up in the extended Arabic-Indic range: for Persian, U+0035 and
            // U+0665 each become U+06F5.
            c = 0x06F0 + (c - U'0');
        } else if (extendedDigits && c >= 0x0660 && c <= 0x0669) {
            c = 0x06F0 + (c - 0x0660);
        }
        letters.push_back(c);
    }
    if (letters.empty()) {
        return letters;
    }

    Paragraph paragraph;
    Analyse(letters, paragraph);
    const auto n = static_cast<FriBidiStrIndex>(letters.size());
    std::vector<FriBidiJoiningType> joining(letters.size());
    fribidi_get_joining_types(paragraph.text.data(), n, joining.data());
    std::vector<FriBidiArabicProp> props(joining.begin(), joining.end());
    if (!supportZeroWidthJoiner) {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            if (letters[i] == kZeroWidthJoiner) {
                // Marked as non-joining so that its neighbours do not connect through it. A beh
                // before a joiner is then isolated, where it would otherwise take its initial
                // form.
                props[i] = FRIBIDI_JOINING_TYPE_U;
            }
        }
    }
    fribidi_join_arabic(paragraph.types.data(), n, paragraph.levels.data(), props.data());
    // A copy, because the unshaped letters are still needed for matching ligatures and for
    // useUnshapedInsteadOfIsolated.
    std::vector<FriBidiChar> forms = paragraph.text;
    // Only presentation forms are requested, not FriBidi's own ligatures, so forms stays one to
    // one with letters and props and the loop below can share one index.
    fribidi_shape_arabic(FRIBIDI_FLAG_SHAPE_ARAB_PRES, paragraph.levels.data(), n, props.data(),
                         forms.data());

    const auto& byFirst = LigaturesByFirstLetter();
    std::u32string out;
    out.reserve(letters.size());
    for (std::size_t i = 0; i < letters.size();) {
        // The joiner has done its work on the neighbouring forms by now and is left out of the
        // result, whether or not it is supported.
        if (letters[i] == kZeroWidthJoiner) {
            ++i;
            continue;
        }
        char32_t ligature = 0;
        std::size_t length = 0;
        if (auto it = supportLigatures ? byFirst.find(letters[i]) : byFirst.end();
            it != byFirst.end()) {
            for (int index : it->second) {
                const ArabicLigature& entry = kLigatures[index];
                const std::size_t size = entry.letters.size();
                if (!_ligatureOn[index] ||
                    std::u32string_view(letters).substr(i, size) != entry.letters) {
                    continue;
                }
                // A ligature whose neighbours ask for a form Unicode lacks
                // stays as separate letters.
                const char32_t form = entry.forms[FormIndex(props[i], props[i + size - 1])];
                if (form != 0) {
                    ligature = form;
                    length = size;
                    break;
                }
            }
        }
        if (ligature != 0) {
            out.push_back(ligature);
            i += length;
            continue;
        }
        // A letter that takes shapes but joins on neither side. With the option on, a lone beh
        // stays U+0628 instead of becoming U+FE8F.
        const bool isolated = FRIBIDI_ARAB_SHAPES(props[i]) && FRIBIDI_JOIN_SHAPE(props[i]) == 0;
        out.push_back(useUnshapedInsteadOfIsolated && isolated ? letters[i]
                                                               : static_cast<char32_t>(forms[i]));
        ++i;
    }
    return out;
}

std::u32string ArabicShaper::DisplayLine(std::u32string_view line) const {
    const std::u32string shaped = Shape(line);
    if (shaped.empty()) {
        return shaped;
    }
    Paragraph paragraph;
    // Analysed anew because ligatures and dropped joiners change the length, so the levels
    // computed inside Shape no longer fit.
    Analyse(shaped, paragraph);
    const auto n = static_cast<FriBidiStrIndex>(shaped.size());
    // Has to run before the reordering, while levels and text still share the same order. It swaps
    // paired characters such as brackets in right-to-left runs.
    fribidi_shape_mirroring(paragraph.levels.data(), n, paragraph.text.data());
    const FriBidiFlags flags = shiftHarakatPosition ? FRIBIDI_FLAG_REORDER_NSM : 0;
    if (fribidi_reorder_line(flags, paragraph.types.data(), n, 0, paragraph.direction,
                             paragraph.levels.data(), paragraph.text.data(), nullptr) == 0) {
        // If FriBidi cannot reorder, the shaped line is returned in reading order.
        return shaped;
    }
    return std::u32string(paragraph.text.begin(), paragraph.text.end());
}

std::u32string ArabicShaper::ShapeForDisplay(std::u32string_view text) const {
    std::u32string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(U'\n', start);
        // Each line finds its own direction. For the last line the count exceeds what is left and
        // substr stops at the end; a trailing newline is kept and followed by an empty line.
        out += DisplayLine(text.substr(start, end - start));
        if (end == std::u32string_view::npos) {
            return out;
        }
        out.push_back(U'\n');
        start = end + 1;
    }
}

namespace {

std::u32string Decode(std::string_view utf8) {
    engine::text::DecodedText decoded;
    engine::text::DecodeUtf8(utf8, decoded);
    return std::u32string(decoded.codepoints.begin(), decoded.codepoints.end());
}

std::string Encode(std::u32string_view text) {
    std::string out;
    // An estimate: letters of the basic Arabic block take two bytes, presentation forms three, and
    // the string grows if needed.
    out.reserve(text.size() * 2);
    for (char32_t c : text) {
        engine::text::AppendUtf8(out, c);
    }
    return out;
}

}  // namespace

std::string ArabicShaper::Shape(std::string_view utf8) const {
    return Encode(Shape(Decode(utf8)));
}

std::string ArabicShaper::ShapeForDisplay(std::string_view utf8) const {
    return Encode(ShapeForDisplay(Decode(utf8)));
}

}  // namespace orv::ui
