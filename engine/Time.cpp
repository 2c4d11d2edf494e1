#include "engine/Time.h"

namespace orv::engine {

float Time::time = 0.0f;
float Time::deltaTime = 0.0f;
float Time::unscaledTime = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
float Time::realtimeSinceStartup = 0.0f;
float Time::fixedTime = 0.0f;
int Time::frameCount = 0;
float Time::timeScale = 1.0f;
float Time::fixedDeltaTime = 0.02f;
float Time::maximumDeltaTime = 1.0f / 3.0f;

void Time::Reset() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = 0.0f;
    realtimeSinceStartup = fixedTime = 0.0f;
    frameCount = 0;
    timeScale = 1.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
}

}  // namespace orv::engine
