#pragma once
// The first scene: the application root with its frame-rate display, the
// managers, and the UI roots tagged "LUi" and "LUi3D". The program and the
// test fixtures boot the same scene from here.

namespace orv {

class FirstScene {
public:
    // Builds the scene into the running player's active scene. The start
    // sequence runs at the first frame.
    static void Build();
};

}  // namespace orv
