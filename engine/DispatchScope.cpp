#include "engine/DispatchScope.h"

#include <utility>
#include <vector>

#include "engine/Object.h"

namespace orv::engine {

namespace {
std::vector<std::shared_ptr<const Object>>& Parked() {
    static thread_local std::vector<std::shared_ptr<const Object>> parked;
    return parked;
}
}  // namespace

void DispatchScope::Park(const Object& object) {
    if (_depth == 0) {
        return;
    }
    if (auto owned = object.weak_from_this().lock()) {
        Parked().push_back(std::move(owned));
        _anyParked = true;
    }
}

std::size_t DispatchScope::ParkedCount() {
    return Parked().size();
}

void DispatchScope::ReleaseParked() {
    // Destructors may destroy further objects: releasing counts as a
    // dispatch, so those are parked and released by this same loop.
    DispatchScope releasing;
    auto& parked = Parked();
    while (!parked.empty()) {
        auto batch = std::move(parked);
        parked.clear();
        for (auto& object : batch) {
            object.reset();
        }
    }
    _anyParked = false;
}

}  // namespace orv::engine
