/*
 * Turns rich-text markup into a flat list of elements (text, line breaks and images), each
 * carrying its full style, so later code needs no knowledge of nesting. One scan looks for '<',
 * reads a candidate tag into a small record and applies it to a stack of styles, while the text
 * between tags is cut out and entity-decoded. Markup that does not form a known tag stays in the
 * text instead of failing the parse. The order of steps after a tag matters: the text before it is
 * flushed first, then the tag's own element is added.
 */
#include "ui/richtext/RichTextMarkup.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "engine/text/Utf8.h"

namespace orv::ui {

namespace {

// Image sizes beyond this come from a typo or a hostile line, not a layout.
constexpr int kMaxImageSide = 4096;
// A larger size is dropped rather than clamped, so the text keeps the size it inherited.
constexpr int kMaxFontSize = 512;

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Changes ASCII letters only and ignores the locale, so the bytes of UTF-8 characters pass through
// unchanged.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCopy(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

// &lt; &gt; &amp; &quot; &apos; &#N; &#xH; decoded; anything else kept as written.
void AppendDecoded(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        // Bounds the name to nine characters, so an ampersand in prose does not pair with a
        // distant semicolon. In "&T and more;" the semicolon is 11 bytes on and the '&' is kept,
        // while in "&#x1F600;" it is 8 bytes on and the name is tried.
        if (end == std::string_view::npos || end - i > 10) {
            out += text[i++];
            continue;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        bool decoded = false;
        for (const auto& [entity, c] : kNamed) {
            if (name == entity) {
                out += c;
                decoded = true;
            }
        }
        if (!decoded && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            const auto [ptr, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // All the digits must be consumed, so "&#12a;" stays as written, as do "&#0;" and
            // numbers that overflow 32 bits.
            if (ec == std::errc() && ptr == digits.data() + digits.size() && !digits.empty() &&
                code != 0) {
                engine::text::AppendUtf8(out, code);
                decoded = true;
            }
        }
        if (decoded) {
            i = end + 1;
        } else {
            // Copies just the '&' and resumes right after it, so an entity further on still
            // decodes: "&&lt;" becomes "&<".
            out += text[i++];
        }
    }
}

// The whole string must be a decimal number from -1 to max: "12px", "+5" and "" give nullopt.
// Since -1 gets through, callers that need a positive or non-negative value check or clamp it
// themselves.
std::optional<int> ParseInt(std::string_view s, int max) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size() || value < -1 || value > max) {
        return std::nullopt;
    }
    return value;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<engine::Color32> ParseColor(std::string_view s) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [ptr, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
    if (ec != std::errc() || ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    // Without alpha digits the colour is made opaque, and both forms then share one layout:
    // "#12AB34" becomes 0x12AB34FF, which splits into 12, AB, 34 and FF.
    if (s.size() == 7) {
        value = (value << 8) | 0xFF;
    }
    return engine::Color32(static_cast<std::uint8_t>(value >> 24),
                           static_cast<std::uint8_t>(value >> 16),
                           static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value));
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes;  // names lower case

    // With a repeated attribute the first one wins. The pointer leads into this tag's list and
    // lasts only as long as the tag.
    const std::string* Attribute(std::string_view key) const {
        for (const auto& [name, value] : attributes) {
            if (name == key) {
                return &value;
            }
        }
        return nullptr;
    }
};

// Reads the tag at markup[at] == '<'; returns the index past '>' or npos when
// it is not a well-formed tag.
std::size_t ReadTag(std::string_view markup, std::size_t at, Tag& tag) {
    std::size_t i = at + 1;
    if (i < markup.size() && markup[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < markup.size() && IsNameChar(markup[i])) {
        ++i;
    }
    // No name follows the '<', as in "a < b" or "</>", so it is ordinary text.
    if (i == nameStart) {
        return std::string_view::npos;
    }
    tag.name = LowerCopy(markup.substr(nameStart, i - nameStart));
    while (i < markup.size()) {
        while (i < markup.size() && (markup[i] == ' ' || markup[i] == '\t')) {
            ++i;
        }
        if (i < markup.size() && markup[i] == '>') {
            return i + 1;
        }
        if (i + 1 < markup.size() && markup[i] == '/' && markup[i + 1] == '>') {
            return i + 2;
        }
        const std::size_t keyStart = i;
        while (i < markup.size() && IsNameChar(markup[i])) {
            ++i;
        }
        // An attribute needs '=' directly after its name; a bare key or a stray character rejects
        // the whole tag, which then shows as text.
        if (i == keyStart || i >= markup.size() || markup[i] != '=') {
            return std::string_view::npos;
        }
        std::string key = LowerCopy(markup.substr(keyStart, i - keyStart));
        ++i;
        std::string value;
        if (i < markup.size() && (markup[i] == '"' || markup[i] == '\'')) {
            // Only the same kind of quote ends the value, so it may hold '>', spaces and the other
            // kind of quote.
            const std::size_t close = markup.find(markup[i], i + 1);
            if (close == std::string_view::npos) {
                return std::string_view::npos;
            }
            // Decoding comes after the end of the value is found, so a &quot; inside it cannot end
            // it early.
            AppendDecoded(markup.substr(i + 1, close - i - 1), value);
            i = close + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < markup.size() && markup[i] != ' ' && markup[i] != '>' && markup[i] != '\t') {
                ++i;
            }
            AppendDecoded(markup.substr(valueStart, i - valueStart), value);
        }
        tag.attributes.emplace_back(std::move(key), std::move(value));
        if (tag.attributes.size() > 16) {
            return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// Holds the state of one parse and gives its document away at the end, so each markup string needs
// a fresh parser. Between tags, _styles has exactly one entry more than _open.
class Parser {
public:
    RichTextDocument Parse(std::string_view markup) {
        if (markup.size() > kMaxMarkupBytes) {
            // Cut at a code point boundary.
            std::size_t cut = kMaxMarkupBytes;
            while (cut > 0 && (static_cast<unsigned char>(markup[cut]) & 0xC0) == 0x80) {
                --cut;
            }
            markup = markup.substr(0, cut);
            Fail("markup longer than " + std::to_string(kMaxMarkupBytes) + " bytes was cut");
        }
        _styles.push_back({});
        std::size_t textStart = 0;
        for (std::size_t i = 0; i < markup.size();) {
            if (markup[i] != '<') {
                ++i;
                continue;
            }
            Tag tag;
            const std::size_t end = ReadTag(markup, i, tag);
            // The '<' stays in the pending text because textStart does not move, and the scan goes
            // on at the next character, where a real tag may still begin.
            if (end == std::string_view::npos || !Apply(tag)) {
                ++i;
                continue;
            }
            // The text before the tag belongs to the style before it.
            FlushText(markup.substr(textStart, i - textStart), _pendingStyle);
            // Apply has already changed the style stack, so _pendingStyle had to keep the old
            // style until the flush. In "x<b>y" the x is flushed plain, and only then does bold
            // become the style for y.
            _pendingStyle = _styles.back();
            Emit();
            i = end;
            textStart = end;
        }
        FlushText(markup.substr(textStart), _pendingStyle);
        return std::move(_document);
    }

private:
    // Keeps the first message only; parsing carries on after it.
    void Fail(std::string message) {
        if (_document.error.empty()) {
            _document.error = std::move(message);
        }
    }

    // Adjacent tags leave no empty elements. Entities are decoded here, after tags have been
    // recognised, so "&lt;b&gt;" shows as text and never opens a tag.
    void FlushText(std::string_view raw, const RichTextStyle& style) {
        if (raw.empty()) {
            return;
        }
        RichTextElement element;
        element.style = style;
        AppendDecoded(raw, element.text);
        _document.elements.push_back(std::move(element));
    }

    void Emit() {
        if (_emit) {
            _document.elements.push_back(std::move(*_emit));
            _emit.reset();
        }
    }

    // False leaves the tag as text.
    bool Apply(const Tag& tag) {
        static constexpr std::string_view kContainers[] = {"font", "b", "a"};
        const bool container = std::find(std::begin(kContainers), std::end(kContainers),
                                         tag.name) != std::end(kContainers);
        if (tag.closing) {
            if (!container) {
                return false;
            }
            // A closing tag ends the innermost open one of its name and
            // everything opened inside it; a stray one is dropped.
            if (auto ignored = _ignored.find(tag.name);
                ignored != _ignored.end() && ignored->second > 0) {
                // Uses up a closing tag whose opening one was ignored for depth; otherwise it
                // would close an outer tag of the same name too early.
                --ignored->second;
                return true;
            }
            // With b, font and a open, "</b>" matches at k = 0: _open becomes empty and _styles
            // shrinks to the base style, ending font and a as well.
            for (std::size_t k = _open.size(); k-- > 0;) {
                if (_open[k] == tag.name) {
                    _open.resize(k);
                    _styles.resize(k + 1);
                    return true;
                }
            }
            return true;
        }
        if (tag.name == "br") {
            // Held back rather than added at once, because the text before the tag has not been
            // flushed yet.
            _emit = RichTextElement{RichTextElement::Kind::LineBreak, {}, _styles.back()};
            return true;
        }
        if (tag.name == "img") {
            return Image(tag);
        }
        if (!container) {
            return false;
        }
        if (static_cast<int>(_open.size()) >= kMaxMarkupDepth) {
            Fail("tags nested deeper than " + std::to_string(kMaxMarkupDepth) + " were ignored");
            ++_ignored[tag.name];
            return true;
        }
        // Starts from a copy of the enclosing style, so attributes that are absent or do not parse
        // keep the inherited values.
        RichTextStyle style = _styles.back();
        if (tag.name == "b") {
            style.bold = true;
        } else if (tag.name == "a") {
            const std::string* href = tag.Attribute("href");
            // An inner link without href replaces the outer link instead of inheriting it.
            style.link = href ? *href : std::string();
        } else {
            if (const std::string* face = tag.Attribute("face")) {
                style.font = *face;
            }
            if (const std::string* size = tag.Attribute("size")) {
                if (auto value = ParseInt(*size, kMaxFontSize); value && *value > 0) {
                    style.size = *value;
                }
            }
            if (const std::string* color = tag.Attribute("color")) {
                if (auto value = ParseColor(*color)) {
                    style.color = *value;
                }
            }
        }
        _open.push_back(tag.name);
        _styles.push_back(std::move(style));
        return true;
    }

    // An image without a source is refused, which leaves the tag visible as text. It opens
    // nothing, so the style stack stays as it was.
    bool Image(const Tag& tag) {
        const std::string* src = tag.Attribute("src");
        if (!src || src->empty()) {
            return false;
        }
        RichTextElement element{RichTextElement::Kind::Image, *src, _styles.back()};
        const std::pair<const char*, int*> numbers[] = {
            {"width", &element.width}, {"height", &element.height}, {"fps", &element.fps}};
        for (const auto& [key, field] : numbers) {
            if (const std::string* value = tag.Attribute(key)) {
                // A number that does not parse or is out of range leaves the field at its default.
                if (auto parsed = ParseInt(*value, kMaxImageSide)) {
                    *field = *parsed;
                }
            }
        }
        // Width and height may arrive as -1 and are raised to 0; fps keeps a -1.
        element.width = std::max(element.width, 0);
        element.height = std::max(element.height, 0);
        _emit = std::move(element);
        return true;
    }

    RichTextDocument _document;
    std::vector<RichTextStyle> _styles;  // the base style, then one per open tag
    std::vector<std::string> _open;
    // Opening tags past the depth limit, so that their closing tags match them.
    std::map<std::string, int> _ignored;
    // The style in force since the last applied tag, which is the style of the text not yet
    // flushed.
    RichTextStyle _pendingStyle;
    // Holds at most one element, since Parse empties it after every applied tag.
    std::optional<RichTextElement> _emit;
};

}  // namespace

RichTextDocument ParseRichText(std::string_view markup) {
    return Parser().Parse(markup);
}

}  // namespace orv::ui
