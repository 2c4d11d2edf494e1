#pragma once

namespace orv {

// Asks the engine to free every asset that nothing references any more.
void UnloadUnusedAssets();

}  // namespace orv
