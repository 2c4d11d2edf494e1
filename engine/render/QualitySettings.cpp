/*
 * Holds the process-wide quality values and gives them their defaults before main through Reset,
 * which can also restore them later.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace orv::engine {

float QualitySettings::shadowDistance;
int QualitySettings::pixelLightCount;
ShadowQuality QualitySettings::shadows;
int QualitySettings::asyncUploadTimeSlice;
int QualitySettings::asyncUploadBufferSize;
int QualitySettings::antiAliasing;
int QualitySettings::vSyncCount;
float QualitySettings::lodBias;
int QualitySettings::masterTextureLimit;
int QualitySettings::_level;

namespace {
// The members above start at zero; this initialiser fills them while the program loads. Static
// initialisers in other source files may run earlier and see zeros.
const bool kInitialised = (QualitySettings::Reset(), true);
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> levels = {"Very Low", "Low",       "Medium",
                                                    "High",     "Very High", "Ultra"};
    return levels;
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    (void)applyExpensiveChanges;
    // With six names, level 9 becomes 5 and -3 becomes 0. Only the index changes, not the other
    // settings.
    _level = std::clamp(level, 0, static_cast<int>(names().size()) - 1);
}

void QualitySettings::Reset() {
    shadowDistance = 150.0f;
    pixelLightCount = 4;
    shadows = ShadowQuality::All;
    asyncUploadTimeSlice = 2;
    asyncUploadBufferSize = 4;
    antiAliasing = 0;
    vSyncCount = 1;
    lodBias = 1.0f;
    masterTextureLimit = 0;
    _level = 3;
}

}  // namespace orv::engine
