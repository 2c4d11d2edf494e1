/*
 * Tests sproto.core, the Lua binding for sproto, with schemas built in Lua. The fixture leaves the
 * module, the binary schema and two type handles in Lua globals for the chunks to use, and results
 * come back to C++ the same way. The first three tests compare messages, packed streams and
 * schemas with literal hex. The others cover malformed input and the lifetime of schemas, whose
 * type handles must be refused once the schema is deleted.
 */
#include <string>

#include <gtest/gtest.h>

#include "scripting/modules/sproto/Sproto.h"
#include "tests/scripting/modules/ModuleTestState.h"
#include "tests/scripting/modules/SprotoSchemaWriter.h"

namespace orv {
namespace {

// Person refers to itself through children, which lets tests nest messages. fpn has decimal = 2,
// so its values travel multiplied by 100.
constexpr const char* kPersonSchema = R"lua(
core = require "sproto.core"
person_schema = schema({
    Person = {{name = "name", tag = 0, type = "string"}, {name = "age", tag = 1, type = "integer"},
              {name = "marital", tag = 2, type = "boolean"},
              {name = "children", tag = 3, type = "Person", array = true}},
    Data = {{name = "numbers", tag = 0, type = "integer", array = true},
            {name = "bools", tag = 1, type = "boolean", array = true},
            {name = "number", tag = 2, type = "integer"}, {name = "bignumber", tag = 3, type = "integer"},
            {name = "double", tag = 4, type = "double"}, {name = "doubles", tag = 5, type = "double", array = true},
            {name = "fpn", tag = 6, type = "integer", decimal = 2}},
})
sp = assert(core.newproto(person_schema))
Person, Data = core.querytype(sp, "Person"), core.querytype(sp, "Data")
)lua";

class SprotoTest : public test::ModuleTestState {
protected:
    void SetUp() override {
        test::ModuleTestState::SetUp();
        // The writer comes first because kPersonSchema calls its schema function as soon as it
        // runs.
        lua.Run(test::kSprotoSchemaWriter);
        lua.Run(kPersonSchema);
    }
};

TEST_F(SprotoTest, WireGoldenExamples) {
    struct Case {
        const char* type;
        const char* table;
        const char* bytes;
    };
    // A message is a count of 16-bit words, the words, then the data. Alice has 3 words: 0 (name
    // is in the data), 0x1C for age, (13 + 1) * 2 = 28, and 2 for false. Bob has an extra word 1,
    // which skips the absent marital. Integer arrays open with an element size: 4 for 1 to 5,
    // while 2^32 + 1 and its neighbours take 8. For fpn, 11 skips six tags and 366 is (182 + 1) *
    // 2.
    const Case cases[] = {
        {"Person", "{name='Alice', age=13, marital=false}",
         "03 00 00 00 1C 00 02 00 05 00 00 00 41 6C 69 63 65"},
        {"Person", "{name='Bob', age=40, children={{name='Alice', age=13}, {name='Carol', age=5}}}",
         "04 00 00 00 52 00 01 00 00 00 03 00 00 00 42 6F 62 26 00 00 00 0F 00 00 00 02 00 00 00 "
         "1C 00 05 00 00 00 41 6C 69 63 65 0F 00 00 00 02 00 00 00 0C 00 05 00 00 00 43 61 72 6F "
         "6C"},
        {"Data", "{numbers={1,2,3,4,5}}",
         "01 00 00 00 15 00 00 00 04 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00"},
        {"Data", "{numbers={2^32+1, 2^32+2, 2^32+3}}",
         "01 00 00 00 19 00 00 00 08 01 00 00 00 01 00 00 00 02 00 00 00 01 00 00 00 03 00 00 00 "
         "01 00 00 00"},
        {"Data", "{bools={false,true,false}}", "02 00 01 00 00 00 03 00 00 00 00 01 00"},
        {"Data", "{number=100000, bignumber=-10000000000}",
         "03 00 03 00 00 00 00 00 04 00 00 00 A0 86 01 00 08 00 00 00 00 1C F4 AB FD FF FF FF"},
        {"Data", "{double=0.01171875, doubles={0.01171875,23,4}}",
         "03 00 07 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 88 3F 19 00 00 00 08 00 00 00 00 "
         "00 00 88 3F 00 00 00 00 00 00 37 40 00 00 00 00 00 00 10 40"},
        {"Data", "{fpn=1.82}", "02 00 0B 00 6E 01"},
    };
    for (const Case& c : cases) {
        // Encoding the decoded table again must give the same bytes, which stands in for a deep
        // table comparison, and n must equal the whole length of the message.
        std::string chunk = std::string("local t = ") + c.table + "\nlocal b = core.encode(" +
                            c.type + ", t)\nencoded = hex(b)\n" + "local d, n = core.decode(" +
                            c.type + ", b)\n" + "again = hex(core.encode(" + c.type +
                            ", d)) == encoded and n == #b";
        lua.Run(chunk);
        EXPECT_EQ(lua.Eval("encoded"), c.bytes) << c.table;
        EXPECT_EQ(lua.Eval("again"), "true") << c.table;
    }
    lua.Run(R"lua(
        local d = core.decode(Data, core.encode(Data, {fpn = 1.82, bignumber = -10000000000, numbers = {}}))
        decoded = d.fpn .. "," .. d.bignumber .. "," .. #d.numbers
    )lua");
    // An empty array comes back as an empty table and not as nil, and fpn gets its decimals back
    // from 182.
    EXPECT_EQ(lua.Eval("decoded"), "1.82,-10000000000,0");
}

TEST_F(SprotoTest, PackingGoldenExamples) {
    lua.Run(R"lua(
        local function bytes(h) return (h:gsub("%x%x ?", function(x) return string.char(tonumber(x:sub(1, 2), 16)) end)) end
        p1 = hex(core.pack(bytes("08 00 00 00 03 00 02 00 19 00 00 00 AA 01 00 00")))
        p2 = hex(core.pack(string.rep("\138", 30)))
        local alice = core.encode(Person, {name = "Alice", age = 13, marital = false})
        p3 = hex(core.pack(alice))
        local back = core.unpack(core.pack(alice))
        u3 = #back .. "," .. tostring(back:sub(1, #alice) == alice) .. "," .. core.decode(Person, back).name
        local big = string.rep("\1\2\3\4\5\6\7\8", 300) .. "\0\0\9"
        roundtrip = core.unpack(core.pack(big)):sub(1, #big) == big
    )lua");
    // Packing takes 8 bytes at a time and puts a mask before the nonzero ones. In 08 00 00 00 03
    // 00 02 00 the bytes at 0, 4 and 6 are set, so the mask is 1 + 16 + 64 = 0x51, followed by 08
    // 03 02.
    EXPECT_EQ(lua.Eval("p1"), "51 08 03 02 31 19 AA 01");
    std::string run = "FF 03";
    for (int i = 0; i < 30; ++i) {
        run += " 8A";
    }
    // Groups without zeros form a raw run: FF, then the number of groups less one. 30 bytes are
    // padded to 32, four groups, hence 03 and the closing zeros.
    EXPECT_EQ(lua.Eval("p2"), run + " 00 00");
    EXPECT_EQ(lua.Eval("p3"), "51 03 1C 02 F1 05 41 6C 69 63 01 65");
    // Alice's 18 bytes come back padded to 24, so only the first 18 are compared; decode accepts
    // the trailing zeros.
    EXPECT_EQ(lua.Eval("u3"), "24,true,Alice");
    // The 300 full groups are more than the 256 that one count byte can express, so a single run
    // cannot hold them.
    EXPECT_EQ(lua.Eval("roundtrip"), "true");
}

TEST_F(SprotoTest, SchemaBinariesAndProtocols) {
    lua.Run(R"lua(
        p = hex(schema({P = {{name = "a", tag = 0, type = "integer"}}}))
        a = hex(schema({A = {}}))
        person = hex(schema({Person = {{name = "name", tag = 0, type = "string"},
            {name = "age", tag = 1, type = "integer"}, {name = "marital", tag = 2, type = "boolean"},
            {name = "children", tag = 3, type = "Person", array = true}}}))
        local rpc = assert(core.newproto(schema({
            package = {{name = "type", tag = 0, type = "integer"}, {name = "session", tag = 1, type = "integer"}},
            ["foobar.request"] = {{name = "what", tag = 0, type = "string"}},
            ["foobar.response"] = {{name = "ok", tag = 0, type = "boolean"}},
            Item = {{name = "id", tag = 0, type = "integer"}, {name = "name", tag = 1, type = "string"}},
            Bag = {{name = "items", tag = 0, type = "Item", array = true, key = 0},
                   {name = "blob", tag = 3, type = "binary"}},
        }, {{name = "foobar", tag = 1, request = "foobar.request", response = "foobar.response"},
            {name = "bar", tag = 3, confirm = true}, {name = "blackhole", tag = 4}})))
        local tag, req, resp = core.protocol(rpc, "foobar")
        local name = core.protocol(rpc, 1)
        local bartag, barreq, barresp = core.protocol(rpc, "bar")
        protocols = table.concat({tag, name, tostring(core.decode(req, core.encode(req, {what = "hello"})).what),
            tostring(barreq), type(barresp), tostring(core.encode(barresp)), select("#", core.decode(barresp, ""))}, ",")
        local Bag = core.querytype(rpc, "Bag")
        local bag = core.decode(Bag, core.encode(Bag, {items = {[7] = {id = 7, name = "axe"}, [9] = {id = 9, name = "bow"}}, blob = "\0\1"}))
        keyed = bag.items[7].name .. bag.items[9].name .. #bag.blob
        local d = core.default(Bag)
        defaults = type(d.items) .. d.items.__array .. "," .. core.default(Person).children.__array
            .. "," .. core.default(Person).age .. tostring(core.default(Person).marital)
        core.saveproto(rpc, 3)
        saved = core.loadproto(3) == rpc
    )lua");
    // 0x26 is the size of the type array, 0x22 of type P and 0x0F of field a, whose four words are
    // 0 (name in the data), 2 (integer), 1 (skips tag 2) and 2 (tag 0).
    EXPECT_EQ(lua.Eval("p"),
              "01 00 00 00 26 00 00 00 22 00 00 00 02 00 00 00 00 00 01 00 00 00 50 13 00 00 00 "
              "0F 00 00 00 04 00 00 00 02 00 01 00 02 00 01 00 00 00 61");
    EXPECT_EQ(lua.Eval("a"), "01 00 00 00 0D 00 00 00 09 00 00 00 01 00 00 00 01 00 00 00 41");
    EXPECT_EQ(
        lua.Eval("person"),
        "01 00 00 00 78 00 00 00 74 00 00 00 02 00 00 00 00 00 06 00 00 00 50 65 72 73 6F 6E 60 "
        "00 00 00 12 00 00 00 04 00 00 00 06 00 01 00 02 00 04 00 00 00 6E 61 6D 65 11 00 00 00 "
        "04 00 00 00 02 00 01 00 04 00 03 00 00 00 61 67 65 15 00 00 00 04 00 00 00 04 00 01 00 "
        "06 00 07 00 00 00 6D 61 72 69 74 61 6C 18 00 00 00 05 00 00 00 01 00 02 00 08 00 04 00 "
        "08 00 00 00 63 68 69 6C 64 72 65 6E");
    // protocol answers a name with the tag and a tag with the name. bar has confirm and no
    // response type: its response is a userdata that encodes to an empty string and decodes to no
    // values.
    EXPECT_EQ(lua.Eval("protocols"), "1,foobar,hello,nil,userdata,,0");
    // key = 0 makes Item's tag 0, the id, the key of the decoded table. The final 2 is the length
    // of blob, so its zero byte survived.
    EXPECT_EQ(lua.Eval("keyed"), "axebow2");
    EXPECT_EQ(lua.Eval("defaults"), "tableItem,Person,0false");
    EXPECT_EQ(lua.Eval("saved"), "true");
}

TEST_F(SprotoTest, HostileBytesRaiseErrors) {
    lua.Run(R"lua(
        local b = core.encode(Person, {name = "Bob", age = 40, children = {{name = "Alice", age = 13}}})
        -- Every truncation of a valid message either decodes or raises.
        raised = 0
        for n = 0, #b - 1 do
            if not pcall(core.decode, Person, b:sub(1, n)) then raised = raised + 1 end
        end
        total = #b
        local packed = core.pack(b)
        unpackraised = 0
        for n = 1, #packed - 1 do
            if not pcall(core.unpack, packed:sub(1, n)) then unpackraised = unpackraised + 1 end
        end
        local ok, err = pcall(core.decode, Person, "\1\0\0\0\255\255\255\127abc")
        oversized = err
        ok, err = pcall(core.unpack, "\255\255")
        badunpack = err
        local deep = {}
        local t = deep
        for i = 1, 100 do t.children = {{}}; t = t.children[1] end
        ok, err = pcall(core.encode, Person, deep)
        toodeep = err
        ok, err = pcall(core.encode, Person, {age = "x"})
        notint = err
        ok, err = pcall(core.encode, Person, {marital = 1})
        notbool = err
        -- Inline values where a string is due, and a bad integer size.
        ok, err = pcall(core.decode, Person, "\1\0\4\0")
        inline = err
        ok, err = pcall(core.decode, Data, "\3\0\1\0\1\0\0\0\3\0\0\0abc")
        intsize = err
        -- Random bytes as messages, packed streams and schemas.
        math.randomseed(11)
        for i = 1, 3000 do
            local s = random_bytes(40)
            pcall(core.decode, Person, s)
            pcall(core.decode, Data, s)
            pcall(core.unpack, s)
            local proto = core.newproto(s)
            if proto then core.deleteproto(proto) end
        end
        local temp = assert(core.newproto(person_schema))
        local st = core.querytype(temp, "Person")
        core.deleteproto(temp)
        ok, err = pcall(core.encode, st, {})
        stale = err
    )lua");
    // The loop tries the lengths 0 to #b - 1, which is #b cuts, and each must raise, the empty
    // string included.
    EXPECT_EQ(lua.Eval("raised"), lua.Eval("total"));
    // A cut that falls right after a complete group is a valid stream itself, so not every cut can
    // be expected to fail.
    EXPECT_NE(lua.Eval("unpackraised"), "0");
    // The one field claims 0x7FFFFFFF bytes of data where only 3 follow.
    EXPECT_NE(lua.Eval("oversized").find("decode error"), std::string::npos);
    // The second 255 announces 256 raw groups, and none follows.
    EXPECT_NE(lua.Eval("badunpack").find("Invalid unpack stream"), std::string::npos);
    EXPECT_NE(lua.Eval("toodeep").find("The table is too deep"), std::string::npos);
    EXPECT_NE(lua.Eval("notint").find("Person.age is not an integer (Is a string)"),
              std::string::npos);
    EXPECT_NE(lua.Eval("notbool").find("Person.marital is not a boolean"), std::string::npos);
    // Word 4 is the inline value 4 / 2 - 1 = 1, given for tag 0, which is a string.
    EXPECT_NE(lua.Eval("inline").find("decode error"), std::string::npos);
    // Two skip words of 1 lead to tag 2, number, whose data is 3 bytes long; integers take 4 or 8.
    EXPECT_NE(lua.Eval("intsize").find("decode error"), std::string::npos);
    EXPECT_NE(lua.Eval("stale").find("not a live sproto type"), std::string::npos);
}

// A second Lua state makes two schemas, saves one with saveproto and is closed. Seen from the
// first state, the unsaved schema must be refused and the saved one must still answer, so the
// slots are shared between states.
TEST_F(SprotoTest, ClosingAStateDeletesTheSchemasItMadeButNotSharedOnes) {
    // Schemas lived as long as the process (sproto.lua's __gc is on a table,
    // which never runs), so every restart of a game that parses its schema
    // leaked one.
    lua_State* main = lua.state.L();
    lua_getglobal(main, "person_schema");
    std::size_t length = 0;
    const char* bytes = lua_tolstring(main, -1, &length);
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    lua_pushcfunction(other, luaopen_sproto_core);
    lua_call(other, 0, 1);
    lua_setglobal(other, "core");
    lua_pushlstring(other, bytes, length);
    lua_setglobal(other, "bytes");
    // Popped only now, because the bytes pointer is guaranteed while the string is on main's
    // stack; lua_pushlstring has made the other state's copy.
    lua_pop(main, 1);
    ASSERT_EQ(0, luaL_dostring(other,
                               "gone = core.newproto(bytes) kept = core.newproto(bytes) "
                               "core.saveproto(kept, 15)"));
    lua_getglobal(other, "gone");
    // Only the address is kept; it goes into the first state as a light userdata to play the
    // outdated handle.
    void* gone = lua_touserdata(other, -1);
    lua_close(other);

    lua_pushlightuserdata(main, gone);
    lua_setglobal(main, "gone");
    lua.Run(R"lua(
        stale = select(2, pcall(core.querytype, gone, "Person"))
        local shared = core.loadproto(15)
        sharedType = core.querytype(shared, "Person") ~= nil
        core.deleteproto(shared)
    )lua");
    EXPECT_NE(lua.Eval("stale").find("not a live sproto"), std::string::npos);
    EXPECT_EQ(lua.Eval("sharedType"), "true");
}

// The hooks try to delete the schema in the middle of a call. __index fires for fields the table
// lacks and returns nothing, so they count as absent; __newindex fires when decode stores a field
// and must rawset it, or decoded would be nil. Each attempt records its pcall result and the error
// text from "cannot delete" on.
TEST_F(SprotoTest, AMetamethodCannotDeleteTheSchemaInUse) {
    // A metamethod that encode or decode calls deleting the schema used to
    // free the types the codec went on walking.
    lua.Run(R"lua(
        local function fresh()
            local s = assert(core.newproto(person_schema))
            return s, core.querytype(s, "Person")
        end
        local function deleting(s)
            return function(t, k, v)
                local ok, err = pcall(core.deleteproto, s)
                refusals[#refusals + 1] = tostring(ok) .. ":" .. tostring(err):match("cannot delete.*")
                if v ~= nil then rawset(t, k, v) end
            end
        end
        refusals = {}
        local s, st = fresh()
        local bytes = core.encode(st, setmetatable({name = "a"}, {__index = deleting(s)}))
        local back = core.decode(st, bytes, setmetatable({}, {__newindex = deleting(s)}))
        decoded = back.name
        local kid = setmetatable({}, {__index = deleting(s)})
        core.encode(st, {children = {kid}})
        core.deleteproto(s)
        deletedAfter = select(2, pcall(core.encode, st, {}))
    )lua");
    EXPECT_EQ(lua.Eval("decoded"), "a");
    EXPECT_EQ(lua.Eval("#refusals > 3"), "true");
    EXPECT_EQ(lua.Eval("refusals[1]"), "false:cannot delete a sproto while it encodes or decodes");
    EXPECT_EQ(lua.Eval("table.concat(refusals, ',')").find("true"), std::string::npos);
    // The final deleteproto runs outside encode and decode and has to work, so the refusal lasts
    // only as long as the call in progress.
    EXPECT_NE(lua.Eval("deletedAfter").find("not a live sproto type"), std::string::npos);
}

}  // namespace
}  // namespace orv
