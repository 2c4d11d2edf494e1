// The "sproto.core" module table. Schemas and their types reach scripts as
// light userdata, as sproto.lua expects; every one passed back is checked
// against the schemas alive, so a stale or foreign pointer is an error,
// not a crash.

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "scripting/modules/sproto/Codec.h"
#include "scripting/modules/sproto/Pack.h"
#include "scripting/modules/sproto/Sproto.h"

namespace orv::sproto {

namespace {

// The schemas alive in the process (the sixteen share slots make them
// process-wide, as the library always had them).
struct Registry {
    // Guards every member below. It is not recursive, so code holding it must not call
    // CheckSchema, CheckType or construct an InUse, which each take it themselves.
    std::mutex mutex;
    // Owns the schemas; the other containers hold plain pointers, so an entry may leave here only
    // through Erase, which clears those as well.
    std::unordered_map<const Schema*, std::unique_ptr<Schema>> schemas;
    // Maps each live type to the schema that owns it, which is how InUse gets from a type to the
    // count it must raise.
    std::unordered_map<const Type*, const Schema*> types;
    // Encodes and decodes running per schema: a script's metamethod called
    // from one must not delete the types it walks.
    std::unordered_map<const Schema*, int> inUse;
    // The Lua state each schema was made in (its owner token): closing the
    // state deletes them, except those in a share slot.
    std::unordered_map<const Schema*, const void*> owners;
    // A slot does not own its schema, but being in one keeps the schema alive when its Lua state
    // closes.
    std::array<const Schema*, 16> slots{};

    static Registry& Get() {
        static Registry registry;
        return registry;
    }
};

// The pointer serves only as a lookup key until it is found, so a stale one is never dereferenced.
// Anything other than light userdata takes the same error path as an unknown pointer.
const Schema& CheckSchema(lua_State* L, int idx) {
    const void* p = lua_touserdata(L, idx);
    Registry& r = Registry::Get();
    std::lock_guard lock(r.mutex);
    auto it = lua_islightuserdata(L, idx) ? r.schemas.find(static_cast<const Schema*>(p))
                                          : r.schemas.end();
    if (it == r.schemas.end()) {
        luaL_argerror(L, idx, "not a live sproto");
    }
    // The reference outlives the lock because the Schema sits on the heap behind a unique_ptr: a
    // rehash of the map does not move it, only Erase ends it.
    return *it->second;
}

// Null for the null light userdata of "response nil".
const Type* CheckType(lua_State* L, int idx) {
    if (!lua_islightuserdata(L, idx)) {
        luaL_typerror(L, idx, "sproto type");
    }
    const auto* type = static_cast<const Type*>(lua_touserdata(L, idx));
    if (type == nullptr) {
        return nullptr;
    }
    Registry& r = Registry::Get();
    std::lock_guard lock(r.mutex);
    if (r.types.count(type) == 0) {
        luaL_argerror(L, idx, "not a live sproto type");
    }
    return type;
}

// Marks the schema of a type in use for the scope.
class InUse {
public:
    // Counts rather than flags, since a metamethod may start another encode with the same schema:
    // the nested call takes the count to 2, and the schema stays busy until the outer one
    // finishes. The at() lookup relies on CheckType having accepted the type.
    explicit InUse(const Type& type) {
        Registry& r = Registry::Get();
        std::lock_guard lock(r.mutex);
        schema_ = r.types.at(&type);
        ++r.inUse[schema_];
    }
    ~InUse() {
        Registry& r = Registry::Get();
        std::lock_guard lock(r.mutex);
        // The entry goes at zero because other code tests for its presence, not its value.
        if (--r.inUse[schema_] == 0) {
            r.inUse.erase(schema_);
        }
    }
    // A copy would lower the count twice for one increment.
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

private:
    const Schema* schema_ = nullptr;
};

constexpr const char* kOwnerKey = "orv.sproto.owner";

// Erases a schema and its types; the registry is locked.
void Erase(Registry& r, const Schema& schema) {
    // The order matters: the schema reference points into the object that r.schemas owns, so that
    // erase comes last, after the types, slots and owner entry have been cleared through it.
    for (const auto& type : schema.types) {
        r.types.erase(type.get());
    }
    for (const Schema*& slot : r.slots) {
        if (slot == &schema) {
            slot = nullptr;
        }
    }
    r.owners.erase(&schema);
    r.schemas.erase(&schema);
}

// The __gc of the state's owner token, run when the state closes: the
// schemas it made go (sproto.lua's own __gc, on a table, never runs).
int ReleaseOwned(lua_State* L) {
    const void* owner = lua_touserdata(L, 1);
    Registry& r = Registry::Get();
    std::lock_guard lock(r.mutex);
    // Collected first because both branches below remove entries from r.owners, which would
    // invalidate the iterator of the loop over it.
    std::vector<const Schema*> owned;
    for (const auto& [schema, by] : r.owners) {
        if (by == owner) {
            owned.push_back(schema);
        }
    }
    for (const Schema* schema : owned) {
        // A schema in a slot or in the middle of an encode or decode only loses its owner. From
        // then on no closing state deletes it; it lives until a script calls deleteproto.
        const bool shared = std::find(r.slots.begin(), r.slots.end(), schema) != r.slots.end() ||
                            r.inUse.count(schema);
        if (shared) {
            r.owners.erase(schema);
        } else {
            Erase(r, *schema);
        }
    }
    return 0;
}

// The state's owner token, made once per state.
const void* StateOwner(lua_State* L) {
    // The token is found through the Lua registry, so each Lua state has its own, and that
    // reference also keeps it from being collected before the state closes.
    lua_getfield(L, LUA_REGISTRYINDEX, kOwnerKey);
    const void* owner = lua_touserdata(L, -1);
    lua_pop(L, 1);
    if (owner == nullptr) {
        // One byte is enough, as only the address is used: it is the value stored in
        // Registry::owners and the one ReleaseOwned receives back.
        owner = lua_newuserdata(L, 1);
        lua_newtable(L);
        lua_pushcfunction(L, ReleaseOwned);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        lua_setfield(L, LUA_REGISTRYINDEX, kOwnerKey);
    }
    return owner;
}

// Only strings: a raw pointer and length from a script could point anywhere.
std::string_view CheckData(lua_State* L, int idx) {
    // The view points into Lua's own string, so it holds only while that argument stays on the
    // stack. Taking the length from Lua keeps embedded zero bytes.
    std::size_t length = 0;
    const char* data = luaL_checklstring(L, idx, &length);
    return {data, length};
}

// Returns nothing to the script when the bytes do not import, rather than raising an error.
int NewProto(lua_State* L) {
    std::unique_ptr<Schema> schema = ImportSchema(CheckData(L, 1));
    if (!schema) {
        return 0;
    }
    // Fetched before the lock is taken, so the userdata and metatable are not created with the
    // mutex held.
    const void* owner = StateOwner(L);
    Registry& r = Registry::Get();
    std::lock_guard lock(r.mutex);
    // Both the key and the walk over the types have to precede the std::move below, which leaves
    // schema empty.
    const Schema* key = schema.get();
    for (const auto& type : schema->types) {
        r.types.emplace(type.get(), key);
    }
    r.schemas.emplace(key, std::move(schema));
    r.owners.emplace(key, owner);
    lua_pushlightuserdata(L, const_cast<Schema*>(key));
    return 1;
}

int DeleteProto(lua_State* L) {
    const Schema& schema = CheckSchema(L, 1);
    Registry& r = Registry::Get();
    std::unique_lock lock(r.mutex);
    if (r.inUse.count(&schema) != 0) {
        // Unlocked by hand because luaL_error does not return and may jump past the destructor
        // that would release the lock.
        lock.unlock();
        return luaL_error(L, "cannot delete a sproto while it encodes or decodes");
    }
    Erase(r, schema);
    return 0;
}

int DumpProto(lua_State* L) {
    const Schema& schema = CheckSchema(L, 1);
    // Indexed by Field::kind, so the order has to match the kind constants. Struct fields print
    // the name of their type instead.
    static const char* const kKinds[] = {"integer", "boolean", "string", "double", "struct"};
    std::printf("=== %d types ===\n", static_cast<int>(schema.types.size()));
    for (const auto& type : schema.types) {
        std::printf("%s\n", type->name.c_str());
        for (const Field& f : type->fields) {
            std::printf("\t%s (%d) %s%s\n", f.name.c_str(), f.tag, f.array ? "*" : "",
                        f.kind == kStruct ? f.type->name.c_str() : kKinds[f.kind]);
        }
    }
    std::printf("=== %d protocol ===\n", static_cast<int>(schema.protocols.size()));
    for (const Protocol& p : schema.protocols) {
        std::printf("\t%s (%d)\n", p.name.c_str(), p.tag);
    }
    return 0;
}

// The type pointer handed out stays valid only as long as its schema; Erase drops it from
// Registry::types, after which CheckType rejects it.
int QueryType(lua_State* L) {
    const Schema& schema = CheckSchema(L, 1);
    const Type* type = schema.FindType(luaL_checkstring(L, 2));
    if (type == nullptr) {
        return 0;
    }
    lua_pushlightuserdata(L, const_cast<Type*>(type));
    return 1;
}

int Encode(lua_State* L) {
    const Type* type = CheckType(L, 1);
    if (type == nullptr) {
        // A null type stands for a message without a body: nil or no argument encodes to an empty
        // string, any other value is an error.
        if (!lua_isnoneornil(L, 2)) {
            return luaL_error(L, "this protocol carries no body");
        }
        lua_pushliteral(L, "");
        return 1;
    }
    luaL_checktype(L, 2, LUA_TTABLE);
    std::string out;
    // Has to be in place before EncodeTable, which can run metamethods; a deleteproto called from
    // one then fails instead of freeing the type.
    InUse busy(*type);
    EncodeTable(L, *type, 2, out);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// Takes the type, the bytes, and optionally a size and a target table. Returns the table and the
// number of bytes consumed, or nothing for a null type.
int Decode(lua_State* L) {
    const Type* type = CheckType(L, 1);
    if (type == nullptr) {
        return 0;
    }
    std::string_view bytes = CheckData(L, 2);
    // sproto.lua may pass a size after the string; a table last is the target.
    int top = lua_gettop(L);
    // The target is pushed again, or created, so that it lies on top in both cases and one
    // absolute index serves for the rest of the call.
    if (top >= 3 && lua_istable(L, top)) {
        lua_pushvalue(L, top);
    } else {
        lua_newtable(L);
    }
    int table = lua_gettop(L);
    if (top >= 3 && lua_type(L, 3) == LUA_TNUMBER) {
        lua_Integer size = lua_tointeger(L, 3);
        // The size may only shorten the view: with a 10-byte string, 4 decodes the first four
        // bytes, while 11 or -1 raises the error. The sign is tested first because the cast would
        // turn a negative into a huge number.
        if (size < 0 || static_cast<std::size_t>(size) > bytes.size()) {
            return luaL_error(L, "decode error");
        }
        bytes = bytes.substr(0, static_cast<std::size_t>(size));
    }
    std::size_t consumed = 0;
    {
        InUse busy(*type);
        consumed = DecodeTable(L, *type, bytes, table);
    }
    lua_pushvalue(L, table);
    lua_pushinteger(L, static_cast<lua_Integer>(consumed));
    return 2;
}

int PackFn(lua_State* L) {
    std::string_view bytes = CheckData(L, 1);
    // Exactly kMaxSize bytes, 16777216, still pack; one more is refused before any copy is made.
    if (bytes.size() > kMaxSize) {
        return luaL_error(L, "object is too large (>%d)", static_cast<int>(kMaxSize));
    }
    std::string out = Pack(bytes);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int UnpackFn(lua_State* L) {
    std::optional<std::string> out = Unpack(CheckData(L, 1));
    if (!out) {
        return luaL_error(L, "Invalid unpack stream");
    }
    lua_pushlstring(L, out->data(), out->size());
    return 1;
}

void PushTypeOrNil(lua_State* L, const Type* type) {
    if (type == nullptr) {
        lua_pushnil(L);
    } else {
        lua_pushlightuserdata(L, const_cast<Type*>(type));
    }
}

// Looks up by tag or by name and returns the other of the two, then the request and response
// types. An unknown protocol returns nothing.
int ProtocolFn(lua_State* L) {
    const Schema& schema = CheckSchema(L, 1);
    // Tests the actual Lua type, so the string "12" is looked up as a name and only a real number
    // as a tag.
    const Protocol* p = lua_type(L, 2) == LUA_TNUMBER
                            ? schema.FindProtocol(static_cast<int>(lua_tointeger(L, 2)))
                            : schema.FindProtocol(std::string_view(luaL_checkstring(L, 2)));
    if (p == nullptr) {
        return 0;
    }
    if (lua_type(L, 2) == LUA_TNUMBER) {
        lua_pushstring(L, p->name.c_str());
    } else {
        lua_pushinteger(L, p->tag);
    }
    PushTypeOrNil(L, p->request);
    // Three outcomes for the response: a type, nil when there is none, and null light userdata
    // when it is confirmed but empty. Encode and Decode accept that null, whereas nil fails in
    // CheckType.
    if (p->response == nullptr && p->confirm) {
        lua_pushlightuserdata(L, nullptr);
    } else {
        PushTypeOrNil(L, p->response);
    }
    return 3;
}

int Default(lua_State* L) {
    const Type* type = CheckType(L, 1);
    if (type == nullptr) {
        return 0;
    }
    PushDefault(L, *type);
    return 1;
}

// A missing argument means slot 0. The bound of 16 has to equal the size of Registry::slots, which
// is indexed with the result unchecked.
int SlotOf(lua_State* L, int idx) {
    lua_Integer slot = luaL_optinteger(L, idx, 0);
    if (slot < 0 || slot >= 16) {
        luaL_error(L, "Invalid global slot index %d", static_cast<int>(slot));
    }
    return static_cast<int>(slot);
}

// Overwriting a slot does not delete the schema that was there; it merely loses the protection the
// slot gave it when its state closes.
int SaveProto(lua_State* L) {
    const Schema& schema = CheckSchema(L, 1);
    int slot = SlotOf(L, 2);
    Registry& r = Registry::Get();
    std::lock_guard lock(r.mutex);
    r.slots[static_cast<std::size_t>(slot)] = &schema;
    return 0;
}

int LoadProto(lua_State* L) {
    int slot = SlotOf(L, 1);
    Registry& r = Registry::Get();
    std::lock_guard lock(r.mutex);
    // Erase nulls the slots of a deleted schema, so a non-null entry is a live one, and any Lua
    // state in the process may load it.
    const Schema* schema = r.slots[static_cast<std::size_t>(slot)];
    if (schema == nullptr) {
        return luaL_error(L, "nil sproto at index %d", slot);
    }
    lua_pushlightuserdata(L, const_cast<Schema*>(schema));
    return 1;
}

}  // namespace

}  // namespace orv::sproto

extern "C" int luaopen_sproto_core(lua_State* L) {
    using namespace orv::sproto;
    const luaL_Reg functions[] = {
        {"newproto", NewProto},   {"deleteproto", DeleteProto}, {"dumpproto", DumpProto},
        {"querytype", QueryType}, {"encode", Encode},           {"decode", Decode},
        {"pack", PackFn},         {"unpack", UnpackFn},         {"protocol", ProtocolFn},
        {"default", Default},     {"saveproto", SaveProto},     {"loadproto", LoadProto},
        {nullptr, nullptr},
    };
    lua_newtable(L);
    // With a null library name luaL_register fills the table on top of the stack and creates no
    // global.
    luaL_register(L, nullptr, functions);
    return 1;
}
