#pragma once
// The bindings of one Lua state: every bound class, enum and member, the
// Lua tables behind them, and their docs (for Lua type annotations).
//
// Lua shape of a bound class "SceneObject":
//   - the global SceneObject holds its static functions and constants; static
//     properties read and write through its metatable; methods are reachable
//     as SceneObject.Method(obj, ...) too;
//   - instances are userdata whose metatable looks up methods, then property
//     getters (inherited ones included); an unknown member raises an error
//     naming the class and the member.
// Classes are registered base first (the base of an engine class is its
// nearest registered engine base type). Registration code lives in
// scripting/bindings/, one file per bound class named after it
// (OrvSDKBindings.cpp holds BindOrvSDK(Registry&)), listed in order in
// Bindings.cpp; layers above scripting/ (the shell) keep theirs beside their
// classes (core/shell/OrvAppBindings.cpp) and add them through ExtraBindings.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Type.h"
#include "scripting/bind/Lua.h"
#include "scripting/bind/Member.h"

namespace orv::bind {

struct ConstantInfo {
    std::string name;
    std::string luaType;
    std::string doc;
};

struct ClassInfo {
    std::string name;
    std::string doc;
    const ClassInfo* base = nullptr;
    // The engine class of instances; null for static classes and enums.
    const engine::Type* engineType = nullptr;
    bool isEnum = false;
    // Registry references of the Lua tables.
    int metatable = LUA_NOREF;
    int methods = LUA_NOREF;
    int getters = LUA_NOREF;
    int setters = LUA_NOREF;
    int classTable = LUA_NOREF;
    int staticGetters = LUA_NOREF;
    int staticSetters = LUA_NOREF;
    // Members in registration order; constants and enum values by name.
    std::vector<Member*> members;
    std::vector<ConstantInfo> constants;
};

template <class T>
class ClassBuilder;
class EnumBuilder;

class Registry {
public:
    explicit Registry(lua_State* L);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // An engine class (T has an engine::Type). Registering a name twice
    // extends the existing class.
    template <class T>
    ClassBuilder<T> Class(std::string_view name, std::string_view doc = {});
    // A framework class held by std::shared_ptr (SharedStack.h); named by
    // its SharedClass trait.
    template <class T>
    ClassBuilder<T> Shared(std::string_view doc = {});
    // A class with static members only (FileUtils, OrvDef, ...).
    ClassBuilder<void> StaticClass(std::string_view name, std::string_view doc = {});
    // A table of named integer values.
    EnumBuilder Enum(std::string_view name, std::string_view doc = {});

    const ClassInfo* FindClass(std::string_view name) const;
    // The nearest registered class of an engine type (itself or a base).
    const ClassInfo* FindClass(const engine::Type* type);
    const engine::Type* EngineTypeOfClassTable(lua_State* L, int index) const;

    // Makes the table at the top (popped) the metatable of every value-type
    // table pushed under typeName from now on; nil removes it.
    void SetValueMetatable(std::string_view typeName);

    // The scripts' reference of everything registered, in registration
    // order (RegistryDocs.cpp): Lua type annotations in the LuaLS / EmmyLua
    // form, and a Markdown page with one section per class.
    std::string Annotations() const;
    std::string Reference() const;
    // "Class.member" of every class, member and constant without a doc line
    // (a property's doc is its getter's).
    std::vector<std::string> Undocumented() const;
    const std::deque<ClassInfo>& Classes() const { return _classes; }

    // The class registered for a shared C++ type (SharedTypeKey), or null.
    const ClassInfo* FindSharedClass(const void* typeKey) const {
        auto it = _sharedByKey.find(typeKey);
        return it == _sharedByKey.end() ? nullptr : it->second;
    }

    enum class Kind { Engine, Shared, Static };
    // Used by the builders.
    ClassInfo& NewClass(std::string_view name, std::string_view doc, const engine::Type* type,
                        Kind kind);
    ClassInfo& NewSharedClass(std::string_view name, std::string_view doc, const void* typeKey);
    Member& AddMember(ClassInfo& cls, std::string_view name, MemberKind kind, std::string_view doc,
                      std::unique_ptr<Callable> callable);
    // Leaves the value at the top (popped) in the class table under name.
    void SetConstant(ClassInfo& cls, std::string_view name, std::string luaType,
                     std::string_view doc);
    lua_State* L() const { return _L; }
    int ObjectCacheRef() const { return _objectCache; }
    int SharedCacheRef() const { return _sharedCache; }

private:
    void MakeInstanceTables(ClassInfo& cls, Kind kind);
    void MakeClassTable(ClassInfo& cls);

    lua_State* _L;
    std::deque<ClassInfo> _classes;
    std::deque<Member> _members;
    std::map<std::string, ClassInfo*, std::less<>> _byName;
    std::unordered_map<const engine::Type*, const ClassInfo*> _byType;
    // Dynamic type to nearest registered class, filled on demand.
    std::unordered_map<const engine::Type*, const ClassInfo*> _nearest;
    std::unordered_map<const void*, const ClassInfo*> _sharedByKey;
    int _objectCache = LUA_NOREF;
    int _sharedCache = LUA_NOREF;
    int _typesByTable = LUA_NOREF;
    int _makeIndex = LUA_NOREF;
    int _makeStaticIndex = LUA_NOREF;
};

}  // namespace orv::bind

#include "scripting/bind/ClassBuilder.h"
