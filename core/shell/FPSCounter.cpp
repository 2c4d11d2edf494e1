#include "core/shell/FPSCounter.h"

#include <cstdio>

#include "engine/Format.h"
#include "engine/Time.h"

namespace orv {

void FPSCounter::Update() {
    toolkit::UILabel* label = FPSLabel.Get();
    if (!label) {
        return;
    }
    ++_frameCount;
    float now = engine::Time::realtimeSinceStartup;
    float elapsed = now - _lastShowTime;
    if (elapsed >= _showInterval) {
        _fps = static_cast<float>(_frameCount) / elapsed;
        _frameCount = 0;
        _lastShowTime = now;
    }
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", _fps);
    const char* format = _fps < 20.0f   ? "[FF000080]FPS: {0}"
                         : _fps < 25.0f ? "[FFFF0080]FPS: {0}"
                                        : "[00FF0080]FPS: {0}";
    label->SetText(Format(format, rate));
}

}  // namespace orv
