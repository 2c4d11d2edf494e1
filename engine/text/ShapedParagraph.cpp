#include "engine/text/ShapedParagraph.h"

#include "engine/text/Bidi.h"

namespace orv::engine::text {

namespace {

// Scripts per code point, with neutral characters (spaces, digits, marks)
// taking the script before them, or after them at the start.
std::vector<std::uint32_t> ResolveScripts(std::span<const char32_t> text) {
    std::vector<std::uint32_t> scripts(text.size(), 0);
    std::uint32_t last = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t script = ScriptOf(text[i]);
        scripts[i] = script != 0 ? script : last;
        if (script != 0) {
            if (last == 0) {
                for (std::size_t k = 0; k < i; ++k) {
                    scripts[k] = script;
                }
            }
            last = script;
        }
    }
    return scripts;
}

// The face of each code point: the first that has it; characters of no
// script of their own (spaces, punctuation, marks) stay with the face before
// them when it has them, so they do not split runs. Characters no face has
// stay with the main face (which draws its missing-glyph box).
std::vector<std::uint32_t> ResolveFaces(std::span<FontFace* const> faces,
                                        std::span<const char32_t> text) {
    std::vector<std::uint32_t> chosen(text.size(), 0);
    if (faces.size() < 2) {
        return chosen;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && ScriptOf(text[i]) == 0 && faces[chosen[i - 1]]->HasCodepoint(text[i])) {
            chosen[i] = chosen[i - 1];
            continue;
        }
        for (std::uint32_t f = 0; f < faces.size(); ++f) {
            if (faces[f]->HasCodepoint(text[i])) {
                chosen[i] = f;
                break;
            }
        }
    }
    return chosen;
}

}  // namespace

ShapedParagraph ShapeParagraph(std::span<FontFace* const> faces, std::span<const char32_t> text,
                               TextDirection direction, int size) {
    ShapedParagraph out;
    out.text.assign(text.begin(), text.end());
    std::vector<std::uint8_t> levels;
    out.rightToLeft = ResolveLevels(text, direction, levels);
    const std::vector<std::uint32_t> scripts = ResolveScripts(text);
    const std::vector<std::uint32_t> chosen = ResolveFaces(faces, text);
    out.advances.assign(text.size(), 0.0f);
    out.clusterStart.assign(text.size(), 0);

    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start + 1;
        while (end < text.size() && levels[end] == levels[start] &&
               scripts[end] == scripts[start] && chosen[end] == chosen[start]) {
            ++end;
        }
        ShapedRun run;
        run.start = static_cast<std::uint32_t>(start);
        run.end = static_cast<std::uint32_t>(end);
        run.level = levels[start];
        run.face = chosen[start];
        faces[run.face]->Shape(text, start, end - start, (run.level & 1) != 0, scripts[start], size,
                               run.glyphs);
        for (const ShapedGlyph& glyph : run.glyphs) {
            if (glyph.cluster < text.size()) {
                out.advances[glyph.cluster] += glyph.advance;
                out.clusterStart[glyph.cluster] = 1;
            }
        }
        out.runs.push_back(std::move(run));
        start = end;
    }
    return out;
}

}  // namespace orv::engine::text
