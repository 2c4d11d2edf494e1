#pragma once
// Frame time, set by the player at the start of every frame. Class-wide, as
// the platform's own is. Main thread only (timeScale and fixedDeltaTime are
// the settable ones).

namespace orv::engine {

class Time {
public:
    // Scaled time since the player started, and of this frame (never above
    // maximumDeltaTime: game time runs slower than real time in a long frame).
    static float time;
    static float deltaTime;
    // Unaffected by timeScale.
    static float unscaledTime;
    static float unscaledDeltaTime;
    // deltaTime averaged over the last few frames, so one slow frame does not
    // jolt what follows a target at a speed.
    static float smoothDeltaTime;
    // The real clock since the player started, read at the start of the frame.
    static float realtimeSinceStartup;
    // Scaled time at the current (or last) fixed step.
    static float fixedTime;
    // Frames begun since the player started (the first frame is 1).
    static int frameCount;
    // 0 stops scaled time (and the fixed steps and scaled waits with it).
    static float timeScale;
    static float fixedDeltaTime;
    // The most scaled time one frame may last, and so feed to the fixed steps.
    static float maximumDeltaTime;

    // Back to the values before the first frame (a new player does this).
    static void Reset();
    // The player feeds each frame's deltaTime here.
    static void AddFrameDelta(float delta);

private:
    static constexpr int kSmoothFrames = 8;
    static float _recentDeltas[kSmoothFrames];
    static int _recentCount;
    static int _recentNext;
};

}  // namespace orv::engine
