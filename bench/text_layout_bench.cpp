// Laying out a 200-character label again (the cached path a label takes
// every time it is drawn unchanged), beside HarfBuzz shaping the same text
// alone, the least a label without a cache would pay. The cold layout
// (shaping, wrapping and rasterizing every glyph) is there for scale.

#include <benchmark/benchmark.h>
#include <hb.h>

#include <string>

#include "engine/text/Font.h"
#include "tests/support/TestFonts.h"

namespace {

using namespace orv::engine;

// 200 characters of ordinary UI text.
std::string LabelText() {
    const std::string sentence = "The winter festival starts at dawn; bring 3 lanterns. ";
    std::string text;
    while (text.size() < 200) {
        text += sentence;
    }
    text.resize(200);
    return text;
}

const TextSettings kSettings{.size = 20, .maxWidth = 300};

std::shared_ptr<Font> LoadFont(const std::string& bytes) {
    std::string error;
    return Font::Decode(Blob(Bytes(bytes.begin(), bytes.end())), error);
}

void HarfBuzzShapingAlone(benchmark::State& state) {
    const std::string bytes = orv::test::ReadSystemFont(orv::test::kLatinFont);
    const std::string text = LabelText();
    hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_font_set_scale(font, kSettings.size * 64, kSettings.size * 64);
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state) {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}
BENCHMARK(HarfBuzzShapingAlone);

void LabelLayoutCached(benchmark::State& state) {
    auto font = LoadFont(orv::test::ReadSystemFont(orv::test::kLatinFont));
    const std::string text = LabelText();
    font->Layout(text, kSettings);
    for (auto _ : state) {
        benchmark::DoNotOptimize(font->Layout(text, kSettings).get());
    }
}
BENCHMARK(LabelLayoutCached);

void LabelLayoutCold(benchmark::State& state) {
    auto font = LoadFont(orv::test::ReadSystemFont(orv::test::kLatinFont));
    const std::string text = LabelText();
    for (auto _ : state) {
        font->ClearCaches();
        benchmark::DoNotOptimize(font->Layout(text, kSettings).get());
    }
}
BENCHMARK(LabelLayoutCold);

}  // namespace

BENCHMARK_MAIN();
