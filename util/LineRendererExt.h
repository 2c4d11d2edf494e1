#pragma once
// Sets one point of a line renderer from coordinates, for scripts that do
// not build vectors. A null line changes nothing. Main thread only.

namespace orv {

namespace engine {
class LineRenderer;
}

class LineRendererExt {
public:
    // Point i (from 0); an index outside the line's points is ignored.
    static void SetPosition(engine::LineRenderer* line, int i, float x, float y, float z);
};

}  // namespace orv
