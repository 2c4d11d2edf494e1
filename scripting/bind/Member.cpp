#include "scripting/bind/Member.h"

#include <cassert>
#include <cstdio>
#include <exception>

#include "engine/ScriptCallSite.h"
#include "engine/ScriptMade.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bind/Registry.h"

namespace orv::bind {

namespace {

bool IsMethodKind(MemberKind kind) {
    return kind == MemberKind::Method || kind == MemberKind::Getter || kind == MemberKind::Setter;
}

Callable* Pick(const Member& member, lua_State* L) {
    if (member.overloads.size() == 1) {
        return member.overloads.front().get();
    }
    int nargs = lua_gettop(L);
    for (const auto& overload : member.overloads) {
        if (overload->Matches(L, nargs)) {
            return overload.get();
        }
    }
    return nullptr;
}

std::string ArgumentTypes(lua_State* L, int first) {
    std::string out;
    for (int i = first; i <= lua_gettop(L); ++i) {
        out += (i > first ? ", " : "") + TypeNameAt(L, i);
    }
    return out;
}

// Writes the Lua error text for an exception caught at the boundary.
void Describe(const Member& member, std::exception_ptr error, char* out, std::size_t size) {
    std::string name = member.FullName();
    bool method = IsMethodKind(member.kind);
    try {
        std::rethrow_exception(error);
    } catch (const DestroyedError& e) {
        const char* verb = member.kind == MemberKind::Getter   ? "read"
                           : member.kind == MemberKind::Setter ? "write"
                                                               : "call";
        std::snprintf(out, size, "attempt to %s '%s' of a destroyed %s", verb, member.name.c_str(),
                      e.typeName.c_str());
    } catch (const ArgError& e) {
        if (method && e.index == 1) {
            std::snprintf(out, size, "calling '%s' on bad self (%s expected, got %s)", name.c_str(),
                          e.expected.c_str(), e.got.c_str());
        } else if (member.kind == MemberKind::Setter || member.kind == MemberKind::StaticSetter) {
            std::snprintf(out, size, "bad value for '%s' (%s expected, got %s)", name.c_str(),
                          e.expected.c_str(), e.got.c_str());
        } else {
            int shown = method ? e.index - 1 : e.index;
            std::snprintf(out, size, "bad argument #%d to '%s' (%s expected, got %s)", shown,
                          name.c_str(), e.expected.c_str(), e.got.c_str());
        }
    } catch (const std::exception& e) {
        std::snprintf(out, size, "%s: %s", name.c_str(), e.what());
    }
}

// New objects a call hands back are its script's (the leak report's one
// record of script-made objects, whichever helper made them).
void RecordMadeResults(lua_State* L, int results, long long createdAfter) {
    const int top = lua_gettop(L);
    for (int index = top - results + 1; index <= top; ++index) {
        if (ObjectBox* box = ToBox(L, index)) {
            engine::ScriptMade::RecordResult(box->ref.Get(), createdAfter);
        }
    }
}

// The boundary between Lua and C++. Lua errors are raised only here, after
// the try block (and every C++ object of the call) is gone.
int Dispatch(lua_State* L) {
    auto* member = static_cast<Member*>(lua_touserdata(L, lua_upvalueindex(1)));
    char message[1024];
    {
        // Says which script line called, until the call returns (also when
        // it fails: the guard is gone before the Lua error is raised).
        struct CallSiteScope {
            void* previous;
            ~CallSiteScope() { engine::ScriptCallSite::Leave(previous); }
        } callSite{engine::ScriptCallSite::Enter(L)};
        std::exception_ptr error;
        try {
            Callable* callable = Pick(*member, L);
            if (callable) {
                const long long createdBefore = engine::Object::LastInstanceID();
#ifndef NDEBUG
                int top = lua_gettop(L);
                int results = callable->Call(L);
                assert(lua_gettop(L) == top + results && "binding left the Lua stack unbalanced");
#else
                int results = callable->Call(L);
#endif
                if (results > 0 && engine::Object::LastInstanceID() != createdBefore) {
                    RecordMadeResults(L, results, createdBefore);
                }
                return results;
            }
            std::string types = ArgumentTypes(L, IsMethodKind(member->kind) ? 2 : 1);
            std::snprintf(message, sizeof message, "no overload of '%s' takes (%s)",
                          member->FullName().c_str(), types.c_str());
        } catch (const std::exception&) {
            error = std::current_exception();
        }
        if (error) {
            Describe(*member, error, message, sizeof message);
        }
    }
    // Properties run inside the Lua-side __index/__newindex: blame the script
    // one level further up.
    bool property = member->kind != MemberKind::Method && member->kind != MemberKind::Static;
    luaL_where(L, property ? 2 : 1);
    lua_pushstring(L, message);
    lua_concat(L, 2);
    return lua_error(L);
}

}  // namespace

void Member::PushFunction(lua_State* L) {
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, Dispatch, 1);
}

std::string Member::FullName() const {
    return (owner ? owner->name + "." : "") + name;
}

}  // namespace orv::bind
