// JSON for scripts: text decodes to Lua values (objects and arrays become
// tables, null becomes nil) and Lua values encode to text. Both directions
// are bounded by the decoder's nesting limit, which also stops a table
// that contains itself.

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "scripting/bindings/Bindings.h"
#include "util/JsonUtils.h"

namespace orv {
namespace {

using Json = nlohmann::json;

// A type of its own around the JSON node, so that the Stack specialization below applies to values
// meant as JSON and the encoder and decoder can use ordinary bound lambdas.
struct JsonValue {
    Json node;
};

// Pushes exactly one Lua value for the node, calling itself for children. Containers rely on that
// count, because they address their table relative to the top.
void PushJson(lua_State* L, const Json& node) {
    // Each level needs a table, a key and a value.
    if (!lua_checkstack(L, 3)) {
        throw std::runtime_error("JSON too deep for the Lua stack");
    }
    switch (node.type()) {
        case Json::value_t::object:
            // The size only reserves room in the hash part; entries are still set one by one.
            lua_createtable(L, 0, static_cast<int>(node.size()));
            for (const auto& [key, value] : node.items()) {
                lua_pushlstring(L, key.data(), key.size());
                PushJson(L, value);
                // With key and value on top, the table sits at -3, and the call pops both. A null
                // child is pushed as nil, so {"a": null} ends up as a table without the key a.
                lua_rawset(L, -3);
            }
            return;
        case Json::value_t::array: {
            lua_createtable(L, static_cast<int>(node.size()), 0);
            int i = 0;
            for (const Json& value : node) {
                PushJson(L, value);
                // Counting up before the store makes indices start at 1. A null leaves a gap: [1,
                // null, 3] sets slots 1 and 3 only.
                lua_rawseti(L, -2, ++i);
            }
            return;
        }
        case Json::value_t::string: {
            const auto& text = node.get_ref<const std::string&>();
            lua_pushlstring(L, text.data(), text.size());
            return;
        }
        case Json::value_t::boolean:
            lua_pushboolean(L, node.get<bool>() ? 1 : 0);
            return;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            // Every number kind goes through double, so integers beyond 2^53 may be rounded.
            lua_pushnumber(L, node.get<double>());
            return;
        default:
            lua_pushnil(L);
            return;
    }
}

// Thrown from any depth of the reading functions and caught in Stack::Get, which turns it into an
// argument error for the script.
struct EncodeError {
    std::string what;
};

// Declared ahead because ReadTable and ReadLua call each other.
Json ReadLua(lua_State* L, int index, int depth, const std::string& path);

Json ReadNumber(double n, const std::string& path) {
    // JSON has no way to write NaN or infinity, so they are refused with their path.
    if (!std::isfinite(n)) {
        throw EncodeError{"a number that is not finite at " + path};
    }
    // Whole numbers stay integers in the text.
    if (n == std::floor(n) && std::fabs(n) < 9.2e18) {
        // The bound lies just under 2^63, about 9.22e18, so the cast cannot overflow. The number
        // 3.0 is written as 3, and 2.5 falls through and stays a double.
        return static_cast<std::int64_t>(n);
    }
    return n;
}

// A sequence 1..n with nothing else; an empty table is an object.
bool IsArray(lua_State* L, int index) {
    std::size_t length = lua_objlen(L, index);
    if (length == 0) {
        return false;
    }
    std::size_t keys = 0;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        // Drops the value but leaves the key, which lua_next needs to find the next entry.
        lua_pop(L, 1);
        if (lua_type(L, -1) != LUA_TNUMBER) {
            // Leaving the loop early must also remove the key, or the stack would be one higher
            // than before.
            lua_pop(L, 1);
            return false;
        }
        ++keys;
    }
    // A table with keys 1, 2 and 10 has three keys, while its length reads as 2 or 10, so it is
    // taken as an object.
    return keys == length;
}

// Expects the stack as lua_next leaves it, with the key at -2 and the value at -1.
std::string KeyText(lua_State* L, const std::string& path) {
    if (lua_type(L, -2) == LUA_TSTRING) {
        std::size_t size = 0;
        const char* text = lua_tolstring(L, -2, &size);
        return std::string(text, size);
    }
    if (lua_type(L, -2) == LUA_TNUMBER) {
        // Number keys are read with lua_tonumber because lua_tolstring would turn the key into a
        // string in place and confuse lua_next. The key 5 becomes "5".
        Json number = ReadNumber(lua_tonumber(L, -2), path);
        return number.dump();
    }
    throw EncodeError{std::string("a key of type ") + luaL_typename(L, -2) + " at " + path};
}

Json ReadTable(lua_State* L, int index, int depth, const std::string& path) {
    // The outermost table has depth 0, so kMaxDepth levels pass and the next one throws.
    if (depth >= JsonUtils::kMaxDepth) {
        throw EncodeError{"tables nested deeper than " + std::to_string(JsonUtils::kMaxDepth) +
                          " levels (or a table that contains itself) at " + path};
    }
    // Asked at every level, since the parents' keys and values stay on the stack while a child is
    // read.
    if (!lua_checkstack(L, 4)) {
        throw EncodeError{"no Lua stack left at " + path};
    }
    if (IsArray(L, index)) {
        Json array = Json::array();
        std::size_t length = lua_objlen(L, index);
        for (std::size_t i = 1; i <= length; ++i) {
            lua_rawgeti(L, index, static_cast<int>(i));
            // The path grows with each step, so an error can name a place such as "the
            // value[2].name".
            array.push_back(
                ReadLua(L, lua_gettop(L), depth + 1, path + "[" + std::to_string(i) + "]"));
            lua_pop(L, 1);
        }
        return array;
    }
    Json object = Json::object();
    lua_pushnil(L);
    while (lua_next(L, index)) {
        std::string key = KeyText(L, path);
        object[key] = ReadLua(L, lua_gettop(L), depth + 1, path + "." + key);
        // The key has to stay on the stack for the next lua_next.
        lua_pop(L, 1);
    }
    return object;
}

Json ReadLua(lua_State* L, int index, int depth, const std::string& path) {
    switch (lua_type(L, index)) {
        case LUA_TNIL:
            return nullptr;
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) != 0;
        case LUA_TNUMBER:
            return ReadNumber(lua_tonumber(L, index), path);
        case LUA_TSTRING: {
            std::size_t size = 0;
            const char* text = lua_tolstring(L, index, &size);
            return std::string(text, size);
        }
        case LUA_TTABLE:
            return ReadTable(L, index, depth, path);
        default:
            throw EncodeError{std::string("a value of type ") + luaL_typename(L, index) + " at " +
                              path};
    }
}

}  // namespace
}  // namespace orv

template <>
struct orv::bind::Stack<orv::JsonValue> {
    static void Push(lua_State* L, const orv::JsonValue& value) { orv::PushJson(L, value.node); }
    // Accepts every Lua value, which leaves it to Get to refuse one with a reason and a path.
    static bool Is(lua_State*, int) { return true; }
    static orv::JsonValue Get(lua_State* L, int index) {
        try {
            // Reading pushes onto the stack, so a relative index would soon point elsewhere; it is
            // made absolute first.
            return {orv::ReadLua(L, AbsIndex(L, index), 0, "the value")};
        } catch (const orv::EncodeError& e) {
            throw ArgError(index, "a JSON value", e.what);
        }
    }
    static std::string LuaName() { return "any"; }
};

namespace orv {

void BindJsonUtils(bind::Registry& registry) {
    registry.StaticClass("JsonUtils", "JSON text to Lua values and back.")
        .Static(
            "Decode",
            [](std::string_view str) {
                std::string error;
                auto node = JsonUtils::Decode(str, &error);
                // Both branches build the same tuple type, as the conditional operator requires.
                // Decoding "null" gives nil with no reason, whereas a failure gives nil with one,
                // so the second result tells them apart.
                return node ? std::make_tuple(std::optional<JsonValue>(JsonValue{std::move(*node)}),
                                              std::optional<std::string>())
                            : std::make_tuple(std::optional<JsonValue>(),
                                              std::optional<std::string>(error));
            },
            "The value of JSON text (null reads as nil), or nil and the reason.")
        .Static(
            "Encode", [](const JsonValue& value) { return JsonUtils::Encode(value.node); },
            "The compact JSON text of a value; an empty table is an object.");
}

}  // namespace orv
