/*
 * Draws x and then z from the shared random source and writes the local position, which also
 * resets the height to 0.
 */
#include "effects/RandomPosition.h"

#include "engine/math/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv {

void RandomPosition::RestPosition() {
    engine::Random& random = engine::Random::Shared();
    const float x = random.Range(-range, range);
    const float z = random.Range(-range, range);
    GetSceneObject()->GetTransform()->SetLocalPosition({x, 0, z});
}

}  // namespace orv
