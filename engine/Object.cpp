#include "engine/Object.h"

#include <atomic>
#include <vector>

#include "engine/Console.h"
#include "engine/DispatchScope.h"

namespace orv::engine {

namespace {
// Destroy calls waiting for the end of the frame (main thread only).
std::vector<Ref<Object>>& PendingDestroys() {
    static std::vector<Ref<Object>> pending;
    return pending;
}
}  // namespace

const Type& Object::StaticType() {
    static const Type type("Object", nullptr, &detail::CreateOf<Object>);
    return type;
}

Object::Object() : _instanceId(++_lastInstanceId) {}
Object::Object(const Object& other)
    : std::enable_shared_from_this<Object>(other),
      _name(other._name),
      _instanceId(++_lastInstanceId) {}
Object::~Object() = default;

std::shared_ptr<Object> Object::CloneObject() const {
    return detail::CopyOf<Object>(*this);
}

void Object::Destroy(Object* object) {
    if (!object || object->_destroyed || object->_destroyPending) {
        return;
    }
    if (object->LivesWithOwner()) {
        Console::LogError(std::string("Destroy: ") + object->RefusedDestroy());
        return;
    }
    object->_destroyPending = true;
    PendingDestroys().emplace_back(object);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || object->_destroyed) {
        return;
    }
    if (object->LivesWithOwner()) {
        Console::LogError(std::string("DestroyImmediate: ") + object->RefusedDestroy());
        return;
    }
    // Callbacks of the destruction may destroy more; the memory of all of
    // them outlives this call when a dispatch is running below it.
    DispatchScope dispatch;
    DispatchScope::Park(*object);
    object->_destroyPending = false;
    object->DestroyNow();
}

bool Object::HasPendingDestroys() {
    return !PendingDestroys().empty();
}

void Object::ProcessPendingDestroys() {
    DispatchScope dispatch;
    auto& pending = PendingDestroys();
    // OnDestroy may destroy further objects; those go in the same pass.
    while (!pending.empty()) {
        auto batch = std::move(pending);
        pending.clear();
        for (auto& ref : batch) {
            if (Object* object = ref.Get(); object && object->_destroyPending) {
                DispatchScope::Park(*object);
                object->_destroyPending = false;
                object->DestroyNow();
            }
        }
    }
}

}  // namespace orv::engine
