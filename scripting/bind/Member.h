#pragma once
// A named member of a bound class: its overloads and the Lua function that
// dispatches to them. The dispatcher is the binding boundary: it picks the
// overload by argument count and types, catches every C++ exception and
// raises the Lua error only after all C++ frames are left.

#include <memory>
#include <string>
#include <vector>

#include "scripting/bind/Callable.h"
#include "scripting/bind/Lua.h"

namespace orv::bind {

struct ClassInfo;

enum class MemberKind { Method, Getter, Setter, Static, StaticGetter, StaticSetter };

struct Member {
    const ClassInfo* owner = nullptr;
    std::string name;
    MemberKind kind = MemberKind::Method;
    // One line per overload, for annotations.
    std::vector<std::string> docs;
    std::vector<std::unique_ptr<Callable>> overloads;

    // Pushes the dispatching C closure. The member must outlive the state.
    void PushFunction(lua_State* L);
    // "SceneObject.SetActive".
    std::string FullName() const;
};

}  // namespace orv::bind
