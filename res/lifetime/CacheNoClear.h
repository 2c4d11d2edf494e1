#pragma once
// The loader holder of the asset binding helpers: one reference per distinct
// loader, all given back, in registration order, when its object is
// destroyed (or when Clear is called). A holder that never got its start-up
// callbacks (its object was never active) gives them back when it is freed.
// Main thread only.

#include "res/lifetime/ReleaseOnDestroy.h"

namespace orv {

class CacheNoClear : public ReleaseOnDestroy {
    ORV_TYPE(CacheNoClear, ReleaseOnDestroy)
public:
    CacheNoClear() = default;
    CacheNoClear(const CacheNoClear& other) : ReleaseOnDestroy(other) {}
    ~CacheNoClear() override;

    // Holds the loader's reference; a loader already held gives the new
    // reference back at once. Null: nothing.
    void Register(std::shared_ptr<AbstractLoader> loader) override;
    // Gives every held reference back and forgets the loaders.
    void Clear() override;
};

}  // namespace orv
