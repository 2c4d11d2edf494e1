#pragma once
// Class-wide drawing state that scene effects switch around a render: a
// mirrored view (a reflection) turns every triangle's winding around, so it
// draws with culling inverted. Main thread only.

namespace orv::engine {

class GL {
public:
    // Culls front faces where a material asks for back faces, and back
    // faces where it asks for front ones.
    static inline bool invertCulling = false;
};

}  // namespace orv::engine
