#pragma once
// The texture a font's glyphs are drawn from: bitmaps packed on shelves,
// the texture doubled (width and height in turn) when they no longer fit.
// Growing keeps every glyph where it was, so only UVs change. At the
// largest size a full atlas starts over empty. Either way the version
// changes and the texture object may be replaced. Main thread only.

#include <memory>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/text/FontFace.h"

namespace orv::engine::text {

// A glyph's rectangle in the atlas, in pixels from its bottom left.
struct AtlasRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int initialSide = 256, int maxSide = 4096);

    // Places the bitmap and writes its coverage; false when it does not fit
    // even at the largest size (call Reset and try once more).
    bool Add(const GlyphBitmap& bitmap, AtlasRect& placed);
    // Empties the atlas (same texture size, new version).
    void Reset();

    // The atlas texture: white with the coverage as alpha.
    Texture2D* Texture() const { return _texture.get(); }
    int Width() const { return _width; }
    int Height() const { return _height; }
    int Version() const { return _version; }
    void SetTextureName(std::string name);

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int used = 0;
    };

    bool Place(int width, int height, AtlasRect& placed);
    bool Grow();
    void MakeTexture(int width, int height, const Texture2D* keep);

    int _width;
    int _height;
    int _maxSide;
    int _version = 1;
    int _shelvesTop = 0;
    std::vector<Shelf> _shelves;
    std::shared_ptr<Texture2D> _texture;
    // Textures replaced this frame stay alive (and right for the layouts
    // made with them) until a later frame, so draws already submitted this
    // frame still find their glyphs.
    struct Retired {
        std::shared_ptr<Texture2D> texture;
        int frame;
    };
    std::vector<Retired> _retired;
    std::string _textureName = "Font Atlas";
};

}  // namespace orv::engine::text
