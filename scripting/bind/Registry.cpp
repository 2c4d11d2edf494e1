/*
 * Builds the Lua tables behind bound classes and keeps the C++ records that describe them. The
 * constructor sets up the caches and the index factories, which NewClass then calls to make the
 * metatables of instances and of class tables. AddMember and SetConstant fill tables that the
 * index closures already hold, so members added after a class is made are found without rebuilding
 * anything. Each table is kept as an integer reference into the Lua registry, and the stack is
 * left balanced around its use.
 */
#include "scripting/bind/Registry.h"

#include <cstring>

#include "scripting/bind/BindInternal.h"
#include "scripting/bind/SharedStack.h"

namespace orv::bind {

namespace {

// Builds the __index/__newindex closures in Lua, so that LuaJIT can trace
// member lookups instead of calling into C for each.
constexpr const char* kIndexFactories = R"lua(
local error, rawset, tostring = error, rawset, tostring
local function missing(className, key)
  error(className .. " has no member '" .. tostring(key) .. "'", 3)
end
local function makeIndex(className, methods, getters, setters)
  local function index(self, key)
    local m = methods[key]
    if m ~= nil then return m end
    local g = getters[key]
    if g ~= nil then return (g(self)) end
    missing(className, key)
  end
  local function newindex(self, key, value)
    local s = setters[key]
    if s ~= nil then s(self, value) return end
    if getters[key] ~= nil then
      error(className .. "." .. tostring(key) .. " is read-only", 2)
    end
    missing(className, key)
  end
  return index, newindex
end
local function makeStaticIndex(className, methods, getters, setters, base)
  local function index(t, key)
    local g = getters[key]
    if g ~= nil then return (g()) end
    local m = methods[key]
    if m ~= nil then return m end
    if base ~= nil then return base[key] end
    return nil
  end
  local function newindex(t, key, value)
    local s = setters[key]
    if s ~= nil then s(value) return end
    if getters[key] ~= nil then
      error(className .. "." .. tostring(key) .. " is read-only", 2)
    end
    rawset(t, key, value)
  end
  return index, newindex
end
return makeIndex, makeStaticIndex
)lua";

// Pops the value at the top. A nil gives LUA_REFNIL, which GetRef reads back as nil.
int NewRef(lua_State* L) {
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void GetRef(lua_State* L, int ref) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
}

// A new table whose lookups fall back to the base's table of the same role.
int NewChainedTable(lua_State* L, int baseRef) {
    // The fallback is a live link, not a copy: a member added to the base later is found through
    // the derived table too. With LUA_NOREF the table has no metatable and a miss is simply nil.
    lua_newtable(L);
    if (baseRef != LUA_NOREF) {
        lua_createtable(L, 0, 1);
        GetRef(L, baseRef);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
    }
    return NewRef(L);
}

int BoxToString(lua_State* L) {
    ObjectBox* box = ToBox(L, 1);
    if (!box) {
        lua_pushstring(L, "?");
        return 1;
    }
    engine::Object* object = box->ref.Get();
    if (object) {
        lua_pushfstring(L, "%s: %s", BoxClassName(*box), object->Name().c_str());
    } else {
        lua_pushfstring(L, "%s (destroyed)", BoxClassName(*box));
    }
    return 1;
}

int BoxCollect(lua_State* L) {
    if (ObjectBox* box = ToBox(L, 1)) {
        // Lua frees only the raw bytes of a userdata, so the box's Ref has to be destroyed by
        // hand.
        box->~ObjectBox();
        box->magic = 0;  // a resurrected userdata is no box any more
    }
    return 0;
}

int SharedToString(lua_State* L) {
    SharedBox* box = ToSharedBox(L, 1);
    lua_pushfstring(L, "%s: %p", box && box->cls ? box->cls->name.c_str() : "?",
                    box ? box->owner.get() : nullptr);
    return 1;
}

int SharedCollect(lua_State* L) {
    if (SharedBox* box = ToSharedBox(L, 1)) {
        box->~SharedBox();
        box->magic = 0;
    }
    return 0;
}

}  // namespace

Registry::Registry(lua_State* L) : _L(L) {
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    // Weak values: the cache alone must not keep a userdata alive, or __gc would not run before
    // the state closes.
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    _objectCache = NewRef(L);

    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    _sharedCache = NewRef(L);

    lua_newtable(L);
    lua_createtable(L, 0, 1);
    // Weak keys here, because the class table is the key and its engine type, a light userdata,
    // the value.
    lua_pushstring(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    _typesByTable = NewRef(L);

    if (luaL_loadbuffer(L, kIndexFactories, std::strlen(kIndexFactories), "=orv.bind") != 0 ||
        lua_pcall(L, 0, 2, 0) != 0) {
        // Only a broken build gets here; the state cannot bind anything.
        lua_pop(L, 1);
        // A failed load or run leaves one message, popped above. Two nils take the place of the
        // two factories, so the NewRef calls below still find two values.
        lua_pushnil(L);
        lua_pushnil(L);
    }
    // The chunk returns makeIndex, then makeStaticIndex, so the static one is on top and is taken
    // first.
    _makeStaticIndex = NewRef(L);
    _makeIndex = NewRef(L);
}

// The state is closed before the registry goes, so its references need no
// releasing.
Registry::~Registry() = default;

ClassInfo& Registry::NewSharedClass(std::string_view name, std::string_view doc,
                                    const void* typeKey) {
    ClassInfo& cls = NewClass(name, doc, nullptr, Kind::Shared);
    // Set even when the name already existed, so a second key given with the same name leads to
    // the same class.
    _sharedByKey[typeKey] = &cls;
    return cls;
}

ClassInfo& Registry::NewClass(std::string_view name, std::string_view doc, const engine::Type* type,
                              Kind kind) {
    if (auto it = _byName.find(name); it != _byName.end()) {
        // The first registration wins: the doc, type and kind passed this time are ignored.
        return *it->second;
    }
    // A deque keeps its elements in place as it grows. The maps, derived classes and object boxes
    // hold pointers to this ClassInfo, so it must not move.
    ClassInfo& cls = _classes.emplace_back();
    cls.name = std::string(name);
    cls.doc = std::string(doc);
    cls.engineType = type;
    if (type) {
        // Unregistered types in between are skipped. If C derives from B and B from A, and only A
        // is registered, C gets A as its base; registering B afterwards does not relink C.
        for (const engine::Type* t = type->Base(); t; t = t->Base()) {
            if (auto found = _byType.find(t); found != _byType.end()) {
                cls.base = found->second;
                break;
            }
        }
        _byType[type] = &cls;
        // Cached answers may be out of date now: a type that resolved to a farther base, or to
        // null, may have this class as its nearest.
        _nearest.clear();
    }
    _byName.emplace(cls.name, &cls);
    if (kind != Kind::Static) {
        MakeInstanceTables(cls, kind);
    } else {
        // Static classes have no instance metatable, but the tables must exist: MakeClassTable
        // passes methods to the index factory, and AddMember picks a table by member kind alone.
        cls.methods = NewChainedTable(_L, LUA_NOREF);
        cls.getters = NewChainedTable(_L, LUA_NOREF);
        cls.setters = NewChainedTable(_L, LUA_NOREF);
    }
    MakeClassTable(cls);
    return cls;
}

void Registry::MakeInstanceTables(ClassInfo& cls, Kind kind) {
    lua_State* L = _L;
    cls.methods = NewChainedTable(L, cls.base ? cls.base->methods : LUA_NOREF);
    cls.getters = NewChainedTable(L, cls.base ? cls.base->getters : LUA_NOREF);
    cls.setters = NewChainedTable(L, cls.base ? cls.base->setters : LUA_NOREF);

    lua_newtable(L);
    lua_pushstring(L, cls.name.c_str());
    lua_setfield(L, -2, "__name");
    lua_pushcfunction(L, kind == Kind::Shared ? SharedToString : BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, kind == Kind::Shared ? SharedCollect : BoxCollect);
    lua_setfield(L, -2, "__gc");
    GetRef(L, _makeIndex);
    lua_pushstring(L, cls.name.c_str());
    GetRef(L, cls.methods);
    GetRef(L, cls.getters);
    GetRef(L, cls.setters);
    // Consumes the factory and its four arguments and leaves metatable, index, newindex. The
    // newindex closure is on top, so it is stored first at -3; the index closure is then on top
    // with the metatable at -2.
    if (lua_pcall(L, 4, 2, 0) == 0) {
        lua_setfield(L, -3, "__newindex");
        lua_setfield(L, -2, "__index");
    } else {
        // Only the error message is on the stack; the metatable is kept, without member lookup.
        lua_pop(L, 1);
    }
    cls.metatable = NewRef(L);
}

void Registry::MakeClassTable(ClassInfo& cls) {
    lua_State* L = _L;
    // Not chained to the base: inherited statics are read through the base's class table, whose
    // own index closure runs the base's static getters.
    cls.staticGetters = NewChainedTable(L, LUA_NOREF);
    cls.staticSetters = NewChainedTable(L, LUA_NOREF);
    lua_newtable(L);
    lua_newtable(L);
    GetRef(L, _makeStaticIndex);
    lua_pushstring(L, cls.name.c_str());
    GetRef(L, cls.methods);
    GetRef(L, cls.staticGetters);
    GetRef(L, cls.staticSetters);
    if (cls.base) {
        GetRef(L, cls.base->classTable);
    } else {
        lua_pushnil(L);
    }
    if (lua_pcall(L, 5, 2, 0) == 0) {
        lua_setfield(L, -3, "__newindex");
        lua_setfield(L, -2, "__index");
    } else {
        lua_pop(L, 1);
    }
    lua_setmetatable(L, -2);
    // The copy is consumed by lua_setglobal; the original stays for the steps below and for
    // NewRef. A nested name becomes a global under its full dotted string.
    lua_pushvalue(L, -1);
    lua_setglobal(L, cls.name.c_str());
    // A nested name ("ParticleController.Bone") is also reachable through
    // its outer class, when that is registered already.
    if (auto dot = cls.name.rfind('.'); dot != std::string::npos) {
        // For "ParticleController.Bone" the last dot is at 18, so the outer name is the first 18
        // characters and the key starts at 19, "Bone". With several dots only the innermost name
        // is split off.
        if (auto outer = _byName.find(std::string_view(cls.name).substr(0, dot));
            outer != _byName.end() && outer->second->classTable != LUA_NOREF) {
            GetRef(L, outer->second->classTable);
            lua_pushstring(L, cls.name.c_str() + dot + 1);
            lua_pushvalue(L, -3);
            // A raw write, so the outer class's __newindex is not run.
            lua_rawset(L, -3);
            lua_pop(L, 1);
        }
    }
    // The reverse map that EngineTypeOfClassTable reads. Shared, static and enum classes have no
    // engine type and so no entry.
    if (cls.engineType) {
        GetRef(L, _typesByTable);
        lua_pushvalue(L, -2);
        lua_pushlightuserdata(L, const_cast<engine::Type*>(cls.engineType));
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    cls.classTable = NewRef(L);
}

EnumBuilder Registry::Enum(std::string_view name, std::string_view doc) {
    ClassInfo& cls = NewClass(name, doc, nullptr, Kind::Static);
    cls.isEnum = true;
    return EnumBuilder(*this, cls);
}

Member& Registry::AddMember(ClassInfo& cls, std::string_view name, MemberKind kind,
                            std::string_view doc, std::unique_ptr<Callable> callable) {
    for (Member* existing : cls.members) {
        // A repeated name and kind adds an overload and leaves the Lua side alone: the closure
        // holds the Member and looks through its overloads at call time. Overloads are tried in
        // registration order and the first match wins, so narrower ones belong first. A getter and
        // a setter of one name differ in kind and stay separate members.
        if (existing->name == name && existing->kind == kind) {
            existing->overloads.push_back(std::move(callable));
            existing->docs.emplace_back(doc);
            return *existing;
        }
    }
    // The closure pushed below carries this address as a light userdata, so the Member must stay
    // where it is; the deque ensures that.
    Member& member = _members.emplace_back();
    member.owner = &cls;
    member.name = std::string(name);
    member.kind = kind;
    member.docs.emplace_back(doc);
    member.overloads.push_back(std::move(callable));
    cls.members.push_back(&member);

    int table = LUA_NOREF;
    switch (kind) {
        case MemberKind::Method:
            table = cls.methods;
            break;
        case MemberKind::Getter:
            table = cls.getters;
            break;
        case MemberKind::Setter:
            table = cls.setters;
            break;
        case MemberKind::Static:
            table = cls.classTable;
            break;
        case MemberKind::StaticGetter:
            table = cls.staticGetters;
            break;
        case MemberKind::StaticSetter:
            table = cls.staticSetters;
            break;
    }
    GetRef(_L, table);
    member.PushFunction(_L);
    lua_setfield(_L, -2, member.name.c_str());
    lua_pop(_L, 1);
    return member;
}

void Registry::SetConstant(ClassInfo& cls, std::string_view name, std::string luaType,
                           std::string_view doc) {
    GetRef(_L, cls.classTable);
    lua_pushlstring(_L, name.data(), name.size());
    // The stack is value, class table, name, so -3 is the caller's value. After the raw write,
    // popping two removes the class table and that value.
    lua_pushvalue(_L, -3);
    lua_rawset(_L, -3);
    lua_pop(_L, 2);
    cls.constants.push_back({std::string(name), std::move(luaType), std::string(doc)});
}

const ClassInfo* Registry::FindClass(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

const ClassInfo* Registry::FindClass(const engine::Type* type) {
    if (auto it = _nearest.find(type); it != _nearest.end()) {
        return it->second;
    }
    const ClassInfo* found = nullptr;
    for (const engine::Type* t = type; t && !found; t = t->Base()) {
        if (auto it = _byType.find(t); it != _byType.end()) {
            found = it->second;
        }
    }
    // A miss is cached as null too, so an unbound type walks its bases only once until the next
    // engine class is registered.
    _nearest[type] = found;
    return found;
}

const engine::Type* Registry::EngineTypeOfClassTable(lua_State* L, int index) const {
    // Made absolute before anything is pushed: a caller's -1 would otherwise mean the map itself
    // after GetRef.
    index = AbsIndex(L, index);
    GetRef(L, _typesByTable);
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    // A table that is no engine class finds nil in the map, and lua_touserdata turns that into
    // null.
    auto* type = static_cast<const engine::Type*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return type;
}

void Registry::SetValueMetatable(std::string_view typeName) {
    std::string key = ValueMetatableKey(typeName);
    // Pops the value and stores it in the Lua registry under a string key; no ClassInfo is
    // involved, so the type needs no registered class.
    lua_setfield(_L, LUA_REGISTRYINDEX, key.c_str());
}

}  // namespace orv::bind
