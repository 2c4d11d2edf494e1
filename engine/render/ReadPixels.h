#pragma once
// Copies pixels of the active render target (RenderTexture::active, or the
// screen when none is active) into a texture, as a texture's read-back from
// the current target does.

#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/math/Rect.h"

namespace orv::engine {

// The rectangle `source` of the active target (pixels, from the bottom left)
// lands at (destX, destY) of `texture`; parts outside either are skipped.
// The texture's device copy refreshes at its next Apply. False when the
// texture is empty.
bool ReadPixels(Texture2D& texture, const Rect& source, int destX, int destY);

// The whole screen (not the active target, which stays as it is) as a new
// RGBA texture of the screen's size.
std::shared_ptr<Texture2D> ReadScreen();

}  // namespace orv::engine
