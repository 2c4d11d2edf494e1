// Laying out a 40-line chat window of mixed rich text (a coloured player
// link, words, an inline image, some Arabic lines), beside laying out the
// same lines as plain text with the text layer alone. Each pass takes the
// next 40 lines of 600 different ones, as a scrolling chat does, or the same
// 40 again; glyphs are in the atlas already (a warm-up pass laid out every
// line once).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/text/Font.h"
#include "tests/support/TestFonts.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextMarkup.h"

namespace {

using namespace orv;

constexpr int kLines = 600;
constexpr int kWindow = 40;

struct Chat {
    std::vector<std::string> markup;
    std::vector<std::string> plain;
};

const Chat& Lines() {
    static const Chat chat = [] {
        Chat c;
        const char* const words[] = {"attack", "the",  "tower",   "at",  "dawn", "bring", "potions",
                                     "guild",  "raid", "tonight", "who", "has",  "spare", "gems"};
        for (int i = 0; i < kLines; ++i) {
            const std::string name = "Player" + std::to_string(i);
            std::string message;
            for (int w = 0; w < 8; ++w) {
                message += words[(i * 7 + w * 3) % 14];
                message += ' ';
            }
            message += "#" + std::to_string(i * 13);
            if (i % 5 == 0) {
                // "Hello friends" in Arabic.
                message =
                    "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd8\xa7\xd9\x84"
                    "\xd8\xa3\xd8\xb5\xd8\xaf\xd9\x82\xd8\xa7\xd8\xa1 " +
                    std::to_string(i);
            }
            c.markup.push_back("<a href=\"player:" + std::to_string(i) +
                               "\"><font color=\"#FFD700\">" + name + "</font></a>: " + message +
                               " <img src=\"emoji/smile\"> <font color=\"#80FF80\">ok</font>");
            c.plain.push_back(name + ": " + message + "  ok");
        }
        return c;
    }();
    return chat;
}

std::shared_ptr<engine::Font> LoadFont(const char* file) {
    const std::string bytes = test::ReadSystemFont(file);
    std::string error;
    return engine::Font::Decode(engine::Blob(engine::Bytes(bytes.begin(), bytes.end())), error);
}

struct Fonts {
    std::shared_ptr<engine::Font> latin = LoadFont(test::kLatinFont);
    std::shared_ptr<engine::Font> arabic = LoadFont(test::kArabicFont);
    Fonts() { latin->SetFallbacks({arabic.get()}); }
};

const engine::TextSettings kPlain{.size = 18, .maxWidth = 400};

ui::RichTextLayoutSettings RichSettings(engine::Font* font) {
    ui::RichTextLayoutSettings settings;
    settings.font = font;
    settings.fontSize = 18;
    settings.maxWidth = 400;
    return settings;
}

engine::Vector2 ImageSize(const ui::RichTextElement&, int) {
    return {20, 20};
}

// Argument: how many lines the window moves each pass (kWindow: a scrolling
// chat, so neither side finds whole lines cached; 0: the same 40 lines,
// which the font hands back from its layout cache and the rich layouter from
// its block cache).
void PlainTextLayout(benchmark::State& state) {
    Fonts fonts;
    const Chat& chat = Lines();
    for (const std::string& line : chat.plain) {
        fonts.latin->Layout(line, kPlain);
    }
    const auto step = static_cast<int>(state.range(0));
    int first = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWindow; ++i) {
            benchmark::DoNotOptimize(fonts.latin->Layout(chat.plain[(first + i) % kLines], kPlain));
        }
        first = (first + step) % kLines;
    }
    state.SetItemsProcessed(state.iterations() * kWindow);
}
BENCHMARK(PlainTextLayout)->Arg(kWindow)->Arg(0);

void RichTextLayout(benchmark::State& state) {
    Fonts fonts;
    const Chat& chat = Lines();
    ui::RichTextLayouter layouter;
    const auto settings = RichSettings(fonts.latin.get());
    for (const std::string& line : chat.markup) {
        layouter.Layout(line, settings, nullptr, ImageSize);
    }
    const auto step = static_cast<int>(state.range(0));
    int first = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWindow; ++i) {
            benchmark::DoNotOptimize(
                layouter.Layout(chat.markup[(first + i) % kLines], settings, nullptr, ImageSize));
        }
        first = (first + step) % kLines;
    }
    state.SetItemsProcessed(state.iterations() * kWindow);
}
BENCHMARK(RichTextLayout)->Arg(kWindow)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
