/*
 * Packs glyph bitmaps into one alpha texture, side by side on shelves stacked upwards from the
 * bottom. Add asks Place for a spot and calls Grow until there is one or the size limit is
 * reached, then writes the coverage into the current texture. Grow and Reset both go through
 * MakeTexture, which swaps in a new texture object, and both raise the version so that earlier
 * layouts can be told apart.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>

#include "engine/Time.h"

namespace orv::engine::text {

namespace {

// Empty texels between glyphs, so filtering never reads a neighbour.
constexpr int kPadding = 1;
const Color32 kEmpty(255, 255, 255, 0);

}  // namespace

// The limit is taken from the clamped width, so it is never below the starting side; this relies
// on _width being declared before _maxSide.
GlyphAtlas::GlyphAtlas(int initialSide, int maxSide)
    : _width(std::max(16, initialSide)),
      _height(std::max(16, initialSide)),
      _maxSide(std::max(_width, maxSide)) {
    MakeTexture(_width, _height, nullptr);
}

void GlyphAtlas::SetTextureName(std::string name) {
    _textureName = std::move(name);
    _texture->SetName(_textureName);
}

void GlyphAtlas::MakeTexture(int width, int height, const Texture2D* keep) {
    auto texture = std::make_shared<Texture2D>(width, height, TextureFormat::Alpha8);
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height, kEmpty);
    if (keep) {
        const auto& old = keep->GetPixels32();
        const int oldWidth = keep->Width();
        for (int y = 0; y < keep->Height(); ++y) {
            // Copied row by row because the new rows may be longer. Pixel (x, y) stays at (x, y),
            // so rectangles already handed out remain right.
            std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(y) * oldWidth, oldWidth,
                        pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
    }
    texture->SetPixels32(std::move(pixels));
    texture->SetName(_textureName);
    texture->Apply();
    const int frame = Time::frameCount;
    std::erase_if(_retired, [&](const Retired& r) { return r.frame != frame; });
    if (_texture) {
        _retired.push_back({std::move(_texture), frame});
    }
    _texture = std::move(texture);
}

void GlyphAtlas::Reset() {
    _shelves.clear();
    _shelvesTop = 0;
    ++_version;
    MakeTexture(_width, _height, nullptr);
}

bool GlyphAtlas::Grow() {
    if (_width >= _maxSide && _height >= _maxSide) {
        return false;
    }
    // Starting at 256 by 256, this gives 512 by 256, then 512 by 512.
    if (_width <= _height && _width < _maxSide) {
        _width *= 2;
    } else {
        _height *= 2;
    }
    MakeTexture(_width, _height, _texture.get());
    ++_version;
    return true;
}

bool GlyphAtlas::Place(int width, int height, AtlasRect& placed) {
    // The lowest shelf that is tall enough without wasting more than half of it.
    Shelf* best = nullptr;
    for (Shelf& shelf : _shelves) {
        // Heights here include the padding: a glyph needing 10 rows accepts shelves 10 to 20 tall.
        if (shelf.height >= height && shelf.height <= height * 2 && shelf.used + width <= _width &&
            (!best || shelf.height < best->height)) {
            best = &shelf;
        }
    }
    if (!best) {
        if (_shelvesTop + height > _height || width > _width) {
            return false;
        }
        _shelves.push_back({_shelvesTop, height, 0});
        _shelvesTop += height;
        best = &_shelves.back();
    }
    // The padding lies right of and above the glyph. A 10 wide bitmap arrives as 11, gets a 10
    // wide rectangle and uses up 11.
    placed = {best->used, best->y, width - kPadding, height - kPadding};
    best->used += width;
    return true;
}

bool GlyphAtlas::Add(const GlyphBitmap& bitmap, AtlasRect& placed) {
    const int width = bitmap.width + kPadding;
    const int height = bitmap.height + kPadding;
    // Checked first, so a bitmap that could never fit does not make the atlas grow.
    if (width > _maxSide || height > _maxSide) {
        return false;
    }
    while (!Place(width, height, placed)) {
        if (!Grow()) {
            return false;
        }
    }
    for (int row = 0; row < bitmap.height; ++row) {
        // Bitmap rows run from the top; texture rows from the bottom.
        const int y = placed.y + bitmap.height - 1 - row;
        const std::uint8_t* coverage =
            bitmap.coverage.data() + static_cast<std::size_t>(row) * bitmap.width;
        for (int x = 0; x < bitmap.width; ++x) {
            _texture->SetPixel(placed.x + x, y, Color(1, 1, 1, coverage[x] / 255.0f));
        }
    }
    return true;
}

}  // namespace orv::engine::text
