#pragma once
// Quality settings the game reads and sets: shadow distance, pixel light
// count, the asynchronous upload time slice and buffer, anti-aliasing and
// the named quality levels. State that rendering and loading code consult.
// Class-wide, main thread only.

#include <string>
#include <vector>

namespace orv::engine {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

class QualitySettings {
public:
    static float shadowDistance;
    static int pixelLightCount;
    static ShadowQuality shadows;
    // Milliseconds per frame spent uploading textures loaded asynchronously.
    static int asyncUploadTimeSlice;
    // Megabytes of the asynchronous upload ring buffer.
    static int asyncUploadBufferSize;
    // Multisample count: 0, 2, 4 or 8.
    static int antiAliasing;
    static int vSyncCount;
    static float lodBias;
    // Mip levels skipped when textures load (0: full size).
    static int masterTextureLimit;

    static const std::vector<std::string>& names();
    static int GetQualityLevel() { return _level; }
    // Out-of-range levels are clamped to the names.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

    // Back to the defaults.
    static void Reset();

private:
    static int _level;
};

}  // namespace orv::engine
