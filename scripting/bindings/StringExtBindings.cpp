#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scripting/bindings/Bindings.h"
#include "util/StringExt.h"

namespace orv {
namespace {
// A 64-bit integer as Lua sees it: a number while a double holds it
// exactly, else its decimal text, so that large ids survive the trip.
struct Int64Result {
    std::int64_t value;
};
}  // namespace
}  // namespace orv

template <>
struct orv::bind::Stack<orv::Int64Result> {
    static constexpr std::int64_t kExact = std::int64_t{1} << 53;
    static void Push(lua_State* L, const orv::Int64Result& result) {
        if (result.value >= -kExact && result.value <= kExact) {
            lua_pushnumber(L, static_cast<lua_Number>(result.value));
        } else {
            Stack<std::string>::Push(L, std::to_string(result.value));
        }
    }
    static std::string LuaName() { return "number|string"; }
};

namespace orv {

void BindStringExt(bind::Registry& registry) {
    using Text = std::optional<std::string_view>;
    registry.StaticClass("StringExt", "Integer parsing that gives a default instead of failing.")
        .Static(
            "ToInt32",
            [](Text str, std::int32_t defaultValue) {
                return StringExt::ToInt32(str, defaultValue);
            },
            "A decimal 32-bit integer (blanks around and a sign allowed), else the default.")
        .Static(
            "ToInt64",
            [](Text str, std::int64_t defaultValue) {
                return Int64Result{StringExt::ToInt64(str, defaultValue)};
            },
            "A decimal 64-bit integer, else the default; beyond 2^53 as its decimal text.");
}

}  // namespace orv
