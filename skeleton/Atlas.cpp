/*
 * Reads atlas text in one pass, line by line, into shared pages and regions. Parse keeps the page
 * and region last opened, and each key line changes the open region or, when there is none, the
 * page. A region is checked and gets its texture coordinates only when the next entry or the end
 * of the text closes it. The first error ends the parse with no atlas.
 */
#include "skeleton/Atlas.h"

#include <charconv>
#include <cmath>

namespace orv::skeleton {

namespace {

// Bounds each number, so the sums of position and size further down stay far inside int.
constexpr int kMaxPageSize = 1 << 16;
constexpr std::size_t kMaxEntries = 1 << 16;

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // The carriage return goes too, so text with CRLF line ends parses the same.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Gives at least one item, even for empty text, and keeps empty ones: "a,,b" gives three.
std::vector<std::string_view> SplitValues(std::string_view text) {
    std::vector<std::string_view> values;
    while (true) {
        const auto comma = text.find(',');
        values.push_back(Trim(text.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return values;
        }
        text.remove_prefix(comma + 1);
    }
}

// Takes exactly `count` numbers, each filling its whole item: "12px" fails because the number
// stops at the p. On false, `out` may be partly written.
bool ParseInts(std::string_view text, int count, int* out, int low, int high) {
    const auto values = SplitValues(text);
    if (values.size() != static_cast<std::size_t>(count)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const auto value = values[i];
        const auto result = std::from_chars(value.data(), value.data() + value.size(), out[i]);
        if (result.ec != std::errc() || result.ptr != value.data() + value.size() || out[i] < low ||
            out[i] > high) {
            return false;
        }
    }
    return true;
}

std::optional<TextureFilter> ParseFilter(std::string_view text) {
    if (text == "Linear") {
        return TextureFilter::Linear;
    }
    if (text == "Nearest") {
        return TextureFilter::Nearest;
    }
    return std::nullopt;
}

std::optional<TextureWrap> ParseWrap(std::string_view text) {
    if (text == "ClampToEdge") {
        return TextureWrap::ClampToEdge;
    }
    if (text == "Repeat") {
        return TextureWrap::Repeat;
    }
    if (text == "MirroredRepeat") {
        return TextureWrap::MirroredRepeat;
    }
    return std::nullopt;
}

}  // namespace

void AtlasRegion::UpdateUVs() {
    // Without a sized page the old coordinates stay, which also avoids dividing by zero.
    if (!page || page->width <= 0 || page->height <= 0) {
        return;
    }
    const float pageWidth = static_cast<float>(page->width);
    const float pageHeight = static_cast<float>(page->height);
    // A rotated region occupies height x width pixels of the page.
    const int storedWidth = rotate ? height : width;
    const int storedHeight = rotate ? width : height;
    u = static_cast<float>(x) / pageWidth;
    u2 = static_cast<float>(x + storedWidth) / pageWidth;
    // y counts down from the page's top, v up from its bottom. A 64 x 32 region stored rotated at
    // 0, 0 on a 256 x 128 page takes 32 x 64 pixels, giving u2 0.125, v 1 and v2 0.5.
    v = 1.0f - static_cast<float>(y) / pageHeight;
    v2 = 1.0f - static_cast<float>(y + storedHeight) / pageHeight;
}

std::optional<Atlas> Atlas::Parse(std::string_view text, std::string& error) {
    Atlas atlas;
    int lineNumber = 0;
    auto fail = [&](const std::string& reason) -> std::optional<Atlas> {
        error = "atlas line " + std::to_string(lineNumber) + ": " + reason;
        return std::nullopt;
    };
    std::shared_ptr<AtlasPage> page;
    std::shared_ptr<AtlasRegion> region;
    bool regionHasOrig = false;
    // Closes the open region once its lines are read, since bounds, orig and rotate may come in
    // any order and the checks need them all. On a 256 x 128 page, bounds 200, 0, 100, 50 fit only
    // when rotated: 200 + 50 is within 256, 200 + 100 is not.
    auto finishRegion = [&]() -> bool {
        if (!region) {
            return true;
        }
        if (!regionHasOrig) {
            region->originalWidth = region->width;
            region->originalHeight = region->height;
        }
        const int storedWidth = region->rotate ? region->height : region->width;
        const int storedHeight = region->rotate ? region->width : region->height;
        if (region->x + storedWidth > page->width || region->y + storedHeight > page->height) {
            return false;
        }
        region->UpdateUVs();
        // The atlas still holds the region; clearing this makes the keys after a new page line go
        // to the page.
        region.reset();
        return true;
    };
    while (!text.empty()) {
        // Counted before blank lines and comments are skipped, so the reported number matches the
        // text.
        ++lineNumber;
        const auto end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto line = Trim(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Only the first colon splits, so a name may contain others.
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            return fail("expected \"key: value\"");
        }
        const auto key = Trim(line.substr(0, colon));
        const auto value = Trim(line.substr(colon + 1));
        if (key == "page" || key == "region") {
            // Must come before `page` changes, since the check measures the region against its own
            // page.
            if (!finishRegion()) {
                return fail("the region above lies outside its page");
            }
            if (atlas._pages.size() + atlas._regions.size() >= kMaxEntries) {
                return fail("too many entries");
            }
            if (value.empty()) {
                return fail(std::string(key) + " without a name");
            }
            if (key == "page") {
                page = std::make_shared<AtlasPage>();
                page->name = std::string(value);
                atlas._pages.push_back(page);
            } else {
                if (!page) {
                    return fail("region before any page");
                }
                region = std::make_shared<AtlasRegion>();
                region->name = std::string(value);
                region->page = page;
                regionHasOrig = false;
                atlas._regions.push_back(region);
            }
            continue;
        }
        int numbers[4] = {};
        // While a region is open only region keys are taken, so a page's size, filter and wrap
        // must come before its first region.
        if (region) {
            if (key == "bounds") {
                if (!ParseInts(value, 4, numbers, 0, kMaxPageSize)) {
                    return fail("bounds needs x, y, width, height");
                }
                region->x = numbers[0];
                region->y = numbers[1];
                region->width = numbers[2];
                region->height = numbers[3];
            } else if (key == "orig") {
                if (!ParseInts(value, 2, numbers, 0, kMaxPageSize)) {
                    return fail("orig needs width, height");
                }
                region->originalWidth = numbers[0];
                region->originalHeight = numbers[1];
                // Set even for 0, 0, so finishRegion leaves the given size alone.
                regionHasOrig = true;
            } else if (key == "offset") {
                if (!ParseInts(value, 2, numbers, -kMaxPageSize, kMaxPageSize)) {
                    return fail("offset needs x, y");
                }
                region->offsetX = static_cast<float>(numbers[0]);
                region->offsetY = static_cast<float>(numbers[1]);
            } else if (key == "rotate") {
                if (value == "90" || value == "true") {
                    region->rotate = true;
                } else if (value == "0" || value == "false") {
                    region->rotate = false;
                } else {
                    return fail("rotate is 0 or 90");
                }
            } else {
                return fail("unknown region key \"" + std::string(key) + "\"");
            }
        } else if (page) {
            // There is at least one item, so values[0] can be read even for an empty value; the
            // second is read only when there are exactly two.
            const auto values = SplitValues(value);
            if (key == "size") {
                if (!ParseInts(value, 2, numbers, 1, kMaxPageSize)) {
                    return fail("size needs width, height");
                }
                page->width = numbers[0];
                page->height = numbers[1];
            } else if (key == "filter") {
                const auto min = ParseFilter(values[0]);
                const auto mag = values.size() == 2 ? ParseFilter(values[1]) : std::nullopt;
                if (!min || !mag) {
                    return fail("filter needs two of Linear, Nearest");
                }
                page->minFilter = *min;
                page->magFilter = *mag;
            } else if (key == "wrap") {
                const auto uWrap = ParseWrap(values[0]);
                const auto vWrap = values.size() == 2 ? ParseWrap(values[1]) : std::nullopt;
                if (!uWrap || !vWrap) {
                    return fail("wrap needs two of ClampToEdge, Repeat, MirroredRepeat");
                }
                page->uWrap = *uWrap;
                page->vWrap = *vWrap;
            } else {
                return fail("unknown page key \"" + std::string(key) + "\"");
            }
        } else {
            return fail("\"" + std::string(key) + "\" before any page");
        }
    }
    // No page or region line follows the last region to close it, so it is closed here.
    if (!finishRegion()) {
        return fail("the last region lies outside its page");
    }
    // Catches a page without a size line, whose sizes are still 0. Its line is long past, so the
    // message gives the name.
    for (const auto& each : atlas._pages) {
        if (each->width <= 0 || each->height <= 0) {
            error = "atlas page \"" + each->name + "\" has no size";
            return std::nullopt;
        }
    }
    return atlas;
}

// Parse accepts duplicate names; the first in the text is returned. The match is exact, case
// included.
std::shared_ptr<AtlasRegion> Atlas::FindRegion(std::string_view name) const {
    for (const auto& region : _regions) {
        if (region->name == name) {
            return region;
        }
    }
    return nullptr;
}

}  // namespace orv::skeleton
