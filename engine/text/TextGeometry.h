#pragma once
// A layout's glyph quads as geometry for the render layer: draw it with the
// font's atlas as the texture. Vertices are in the layout's pixels (y up,
// origin at the block's top left, z = 0); the caller's localToWorld places
// and scales them.

#include <memory>
#include <span>

#include "engine/math/Color.h"
#include "engine/render/DrawRequest.h"
#include "engine/text/TextLayout.h"

namespace orv::engine {

// Each glyph takes the colour of its colour slot; slots past the list take
// the last colour, and without colours glyphs are white.
std::shared_ptr<DrawGeometry> BuildTextGeometry(const TextLayout& layout,
                                                std::span<const Color32> slotColors = {});

}  // namespace orv::engine
