#include "res/loader/UnloadUnusedAssets.h"

namespace orv {

// The engine's asset registry joins with the bundle layer.
void UnloadUnusedAssets() {}

}  // namespace orv
