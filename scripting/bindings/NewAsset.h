#pragma once
// Assets scripts make with New: kept until destroyed (Object.Destroy), and
// shared, so timelines and volumes can hold them.

#include <memory>

#include "engine/assets/CreatedAssets.h"

namespace orv {

template <class T>
T* NewAsset() {
    return engine::CreatedAssets::Keep(std::make_shared<T>());
}

}  // namespace orv
