/*
 * Checks the pb module against protoc's output and against byte strings written out by hand. Load
 * compiles a .proto source held in the test and loads the result into pb; the chunks that follow
 * encode and decode with it and leave their results in globals for Eval. Options and hooks stay
 * set from one step to the next within a test, so they are switched back where later steps depend
 * on it.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/scripting/modules/ModuleTestState.h"
#include "tests/scripting/modules/Protoc.h"

namespace orv {
namespace {

// The fields take in the different wire forms: plain and zigzag varints, fixed 32 and 64 bit
// values, length-delimited data, a packed list, a map, a oneof and nested messages. level gets no
// value in kPlayerText, to show how an unset proto3 field reads.
constexpr const char* kGameProto = R"(
syntax = "proto3";
package game;
enum Color { RED = 0; GREEN = 1; BLUE = 2; }
message Item { int32 id = 1; string name = 2; }
message Player {
  int32 id = 1;
  string name = 2;
  int64 gold = 3;
  uint64 big = 4;
  sint32 delta = 5;
  repeated int32 scores = 6;
  Color color = 7;
  map<string, int32> stats = 8;
  oneof reward { Item item = 9; string code = 10; }
  repeated Item bag = 11;
  double speed = 12;
  bool alive = 13;
  bytes blob = 14;
  fixed64 f64 = 15;
  sfixed32 sf = 16;
  float ratio = 17;
  int32 level = 18;
}
)";

// This must describe the same message as the player table in MatchesProtocBothWays, so a change to
// one has to be made in the other. big is the largest uint64, which a double cannot hold exactly.
constexpr const char* kPlayerText =
    R"(id: 7 name: "hero" gold: -9223372036854775808 big: 18446744073709551615 delta: -5
scores: [1, 2, 300] color: BLUE stats { key: "str" value: 12 } item { id: 3 name: "sword" }
bag { id: 1 } bag { } speed: 1.5 alive: true blob: "\000\001" f64: 5 sf: -2 ratio: 0.25)";

class PbTest : public test::ModuleTestState {
protected:
    // Leaves the compiled schema in the Lua global "schema" and loads it from there. The assert on
    // its length stops a test whose compile produced nothing before pb sees it. Loading a second
    // source under the same name replaces the first, which DefaultsAndReload relies on.
    void Load(const std::string& name, const std::string& source) {
        test::SetGlobalBytes(lua.state.L(), "schema",
                             test::CompileProto(data.Path(), name, source));
        lua.Run("assert(#schema > 0); assert(require('pb').load(schema))");
    }
};

// encode_order makes pb write fields by number; a Lua table has no fixed key order, so without it
// the bytes could not be compared with protoc's. level = 0 is a proto3 default and unknown_key is
// in no schema, so neither may show up in the bytes. The # strings carry 64-bit integers that a
// Lua number could round.
TEST_F(PbTest, MatchesProtocBothWays) {
    Load("game", kGameProto);
    lua.Run(R"lua(
        local pb = require "pb"
        pb.option("encode_order")
        player = {id = 7, name = "hero", gold = "#-9223372036854775808", big = "#18446744073709551615",
            delta = -5, scores = {1, 2, 300}, color = "BLUE", stats = {str = 12},
            item = {id = 3, name = "sword"}, bag = {{id = 1}, {}}, speed = 1.5, alive = true,
            blob = "\0\1", f64 = 5, sf = -2, ratio = 0.25, level = 0, unknown_key = 1}
        encoded = pb.encode("game.Player", player)
    )lua");
    std::string expected = test::ProtocEncode(data.Path(), "game", "game.Player", kPlayerText);
    ASSERT_FALSE(expected.empty());
    std::string encoded = test::GlobalBytes(lua.state.L(), "encoded");
    EXPECT_EQ(test::Hex(encoded), test::Hex(expected));
    EXPECT_EQ(test::Hex(test::PythonReserialize(data.Path(), "game", "game.Player", encoded)),
              test::Hex(expected));

    test::SetGlobalBytes(lua.state.L(), "wire", expected);
    lua.Run(R"lua(
        local pb = require "pb"
        pb.option("int64_as_string")
        local p = pb.decode("game.Player", wire)
        pb.option("int64_as_number")
        decoded = table.concat({p.id, p.name, p.gold, p.big, p.delta, table.concat(p.scores, "/"),
            p.color, p.stats.str, p.reward, p.item.name, #p.bag, p.bag[2].id, p.speed,
            tostring(p.alive), #p.blob, p.f64, p.sf, p.ratio, p.level, tostring(p.code)}, ",")
    )lua");
    // reward names the oneof member that was set, and code, the other member, is nil. The second
    // bag item was sent empty, so its id reads as 0, and so does the unsent level.
    EXPECT_EQ(lua.Eval("decoded"),
              "7,hero,#-9223372036854775808,#18446744073709551615,-5,1/2/300,BLUE,12,item,sword,"
              "2,0,1.5,true,2,5,-2,0.25,0,nil");
}

TEST_F(PbTest, GoldenBytesAndInt64) {
    Load("golden", R"(
syntax = "proto3";
message MyMessage { repeated int32 intList = 1; repeated int32 nopacks = 2 [packed=false]; }
message MessageA { int32 intValue = 1; }
message MessageB { repeated MessageA messageValue = 1; }
message Wide { int64 v = 3; repeated uint64 r64 = 4; }
)");
    lua.Run(R"lua(
        local pb = require "pb"
        hex = {
            pb.tohex(pb.encode("MyMessage", {intList = {1, 2, 3}})),
            pb.tohex(pb.encode("MyMessage", {nopacks = {1, 2, 3}})),
            pb.tohex(pb.encode("MessageB", {messageValue = {{}}})),
            pb.tohex(pb.encode("MessageB", {messageValue = {{intValue = 1}}})),
            pb.tohex(pb.encode("Wide", {v = 9007199254740993})),
            pb.tohex(pb.encode("Wide", {v = "#9007199254740993"})),
        }
        local empty = pb.decode("MyMessage", pb.encode("MyMessage", {intList = {}}))
        arrays = type(empty.intList) .. #empty.intList .. type(empty.nopacks)
        local w = pb.encode("Wide", {v = "#9007199254740993", r64 = {1231234123, "#45645674567", "#18446744073709551615"}})
        asnumber = string.format("%.0f", pb.decode("Wide", w).v)
        pb.option("int64_as_string")
        local d = pb.decode("Wide", w)
        asstring = d.v .. "," .. table.concat(d.r64, ",") .. "," .. type(d.r64[1])
        pb.option("int64_as_hexstring")
        ashex = pb.decode("Wide", pb.encode("Wide", {v = -31 * 2^32})).v
        pb.option("int64_as_number")
    )lua");
    // A tag is the field number times 8 plus the wire type. 0A is field 1 with a length, so the
    // packed list is one block; 10 is field 2 as a varint, repeated for each element. An empty
    // sub-message still takes 0A 00. 9007199254740993 is 2^53 + 1: given as a number it has
    // already rounded to 2^53 and starts with 80, given as a # string it keeps the 81.
    EXPECT_EQ(lua.Eval("table.concat(hex, '|')"),
              "0A 03 01 02 03|10 01 10 02 10 03|0A 00|0A 02 08 01|18 80 80 80 80 80 80 80 10|"
              "18 81 80 80 80 80 80 80 10");
    EXPECT_EQ(lua.Eval("arrays"), "table0table");
    EXPECT_EQ(lua.Eval("asnumber"), "9007199254740992");
    // Even with int64_as_string, 1231234123, which fits in 32 bits, stays a number; 45645674567
    // does not fit and comes back as # text.
    EXPECT_EQ(lua.Eval("asstring"),
              "#9007199254740993,1231234123,#45645674567,#18446744073709551615,number");
    EXPECT_EQ(lua.Eval("ashex"), "#-0x1F00000000");
}

TEST_F(PbTest, BadInputGivesOneClearError) {
    Load("person", R"(
syntax = "proto2";
message Phone { optional string name = 1; optional int64 phonenumber = 2; }
message Person { optional string name = 1; optional int32 age = 2; optional string address = 3;
                 repeated Phone contacts = 4; }
enum Color { Red = 0; Green = 1; Blue = 2; }
message TestEnum { optional Color color = 1; }
)");
    struct Case {
        const char* chunk;
        const char* error;
    };
    // The byte escapes are decimal. 8 is field 1 as a varint, but name is a string; 16 is field 2
    // as a varint, and 255 says more bytes follow when none do; 10 is field 1 with a length, in
    // the fourth row 10 bytes that are not there. Offsets count from 1, so offset 2 is the byte
    // after the tag.
    const Case cases[] = {
        {"pb.decode('Person', '\\8\\1')",
         "type mismatch for field 'name' at offset 2, bytes expected for type string, got varint"},
        {"pb.decode('Person', '\\16\\255')", "invalid varint value at offset 2"},
        {"pb.decode('Person', '\\10\\255')", "invalid bytes length: 0 (at offset 2)"},
        {"pb.decode('Person', '\\10\\10')", "unfinished bytes (len 10 at offset 3)"},
        {"pb.encode('Person', {name = true})", "string expected for field 'name', got boolean"},
        {"pb.encode('TestEnum', {color = 'foo'})",
         "can not encode unknown enum 'foo' at field 'color'"},
        {"pb.encode('Nope', {})", "type 'Nope' does not exists"},
        {"pb.encode('Person', {age = 2^70})", "number has no integer representation"},
    };
    for (const Case& c : cases) {
        std::string error = lua.ErrorOf(std::string("local pb = require 'pb'; ") + c.chunk);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.chunk << " -> " << error;
    }
    lua.Run(R"lua(
        local pb = require "pb"
        quiet = 0
        for _, s in ipairs({"\240\255\255\255\255\255\255\255\255\1\1", "\x33\1\2\3\4", "\x75"}) do
            if next(pb.decode("Person", s)) == nil then quiet = quiet + 1 end
        end
        local t = {name = "ilse", age = 18, contacts = {{name = "alice", phonenumber = 12312341234},
            {name = "bob", phonenumber = 45645674567}}}
        pb.option("encode_order")
        readme = pb.tohex(pb.encode("Person", t))
        pb.option("no_encode_order")
        local back = pb.decode("Person", pb.encode("Person", t))
        roundtrip = back.contacts[2].name .. back.contacts[2].phonenumber
        enums = pb.enum("Color", 1) .. pb.enum("Color", "Green") .. pb.decode("TestEnum", "\8\123").color
        local n, number, t, default, label = pb.field("TestEnum", "color")
        field = table.concat({n, number, t, tostring(default), label}, ",")
        bad = {pb.load("\10\5garbage")}
        -- Random bytes as messages and as schemas: a table or an error, nothing worse.
        math.randomseed(7)
        survived = 0
        for i = 1, 3000 do
            local bytes = random_bytes(48)
            pcall(pb.decode, "Person", bytes)
            pcall(pb.decode, "TestEnum", bytes)
            if i % 10 == 0 then pcall(pb.load, "\10" .. string.char(#bytes) .. bytes) end
            survived = survived + 1
        end
    )lua");
    // Reaching 3000 means no input stopped the loop or the process, since pcall absorbs plain
    // errors. The seed is fixed before the loop, and the 48-byte limit keeps each length within
    // the single byte that string.char writes.
    EXPECT_EQ(lua.Eval("survived"), "3000");
    // Person has fields 1 to 4. 0x33 opens a group in field 6, 0x75 is a fixed 32-bit field 14
    // with its bytes missing, and the first string begins with a ten-byte tag. Such unknown fields
    // raise no error and leave the table empty.
    EXPECT_EQ(lua.Eval("quiet"), "3");
    // 22 0D opens the first contact: 7 bytes for the name and 6 for the number make 13, or 0D.
    EXPECT_EQ(lua.Eval("readme"),
              "0A 04 69 6C 73 65 10 12 22 0D 0A 05 61 6C 69 63 65 10 F2 D5 FD EE 2D 22 0C 0A 03 62 "
              "6F 62 10 C7 F0 C6 85 AA 01");
    EXPECT_EQ(lua.Eval("roundtrip"), "bob45645674567");
    // pb.enum maps both ways, 1 to Green and Green to 1. The value 123 has no name in the enum, so
    // it decodes as the bare number.
    EXPECT_EQ(lua.Eval("enums"), "Green1123");
    EXPECT_EQ(lua.Eval("field"), "color,1,.Color,nil,optional");
    EXPECT_EQ(lua.Eval("tostring(bad[1])"), "false");
}

TEST_F(PbTest, DefaultsAndReload) {
    Load("defaults", R"(
syntax = "proto2";
enum Color { RED = 0; GREEN = 1; }
message TestDefault {
  optional int32 defaulted_int = 1 [default=777];
  optional bool defaulted_bool = 2 [default=true];
  optional string defaulted_str = 3 [default="foo"];
  optional float defaulted_num = 4 [default=0.125];
  optional uint32 defaulted_uint = 5 [default=666];
  optional Color color = 6 [default=RED];
  optional bool bool1 = 7 [default=false];
  optional int32 plain = 8;
}
)");
    lua.Run(R"lua(
        local pb = require "pb"
        local d = pb.defaults("TestDefault")
        defaults = table.concat({d.defaulted_int, tostring(d.defaulted_bool), d.defaulted_str,
            d.defaulted_num, d.defaulted_uint, d.color, tostring(d.bool1), tostring(d.plain)}, ",")
        local plain2 = pb.decode("TestDefault", "")
        proto2 = tostring(plain2.defaulted_int)
        pb.option("use_default_metatable")
        local viaMeta = pb.decode("TestDefault", "\8\5")
        meta = viaMeta.defaulted_int .. viaMeta.defaulted_str .. tostring(rawget(viaMeta, "defaulted_str"))
        pb.option("auto_default_values")
    )lua");
    EXPECT_EQ(lua.Eval("defaults"), "777,true,foo,0.125,666,RED,false,nil");
    EXPECT_EQ(lua.Eval("proto2"), "nil");
    // The wire holds 5 for field 1, which wins over the default 777. defaulted_str comes from the
    // metatable, so indexing finds foo while rawget finds nothing in the message itself.
    EXPECT_EQ(lua.Eval("meta"), "5foonil");

    // The same file name again, with the message changed: the new shape wins.
    Load("defaults", R"(
syntax = "proto3";
message TestDefault { string renamed = 1; int32 extra = 9; }
)");
    lua.Run(R"lua(
        local pb = require "pb"
        local t = pb.decode("TestDefault", pb.encode("TestDefault", {renamed = "x", extra = 4, defaulted_int = 1}))
        reloaded = t.renamed .. t.extra .. tostring(t.defaulted_int) .. tostring(pb.type("Color") == nil)
        local d = pb.defaults("TestDefault")
        zeros = d.renamed .. "," .. d.extra
    )lua");
    // defaulted_int is no longer a field, so the encoder drops it, and Color has gone with the old
    // schema.
    EXPECT_EQ(lua.Eval("reloaded"), "x4niltrue");
    EXPECT_EQ(lua.Eval("zeros"), ",0");
}

TEST_F(PbTest, BuffersSlicesAndHooks) {
    Load("hooks", R"(
syntax = "proto3";
message Inner { int32 v = 1; }
message Outer { Inner inner = 1; repeated int32 list = 2; }
)");
    lua.Run(R"lua(
        local pb = require "pb"
        local buffer = require "pb.buffer"
        local slice = require "pb.slice"
        local b = buffer.new()
        b:pack("i", -1) b:pack("u", 4294967295) b:pack("j", 4294967295) b:pack("x", 4294967295)
        b:pack("f", 0.125) b:pack("I", "#9223372036854775807") b:pack("(vvv)", 1, 2, 3)
        packed = b:tohex()
        local s = slice.new("\3\1\2\3\8")
        s:enter()
        local x, y, z = s:unpack("vvv")
        s:leave()
        sliced = x .. y .. z .. s:unpack("v")
        fromhex = pb.tohex(pb.fromhex("01 23 456789ABCDEF"))

        pb.option("enable_hooks")
        pb.hook("Inner", function(t) t.v = t.v * 10 return t end)
        hooked = pb.decode("Outer", pb.encode("Outer", {inner = {v = 4}})).inner.v
        pb.option("disable_hooks")
        pb.option("enable_enchooks")
        pb.encode_hook("Inner", function(t) return {v = t.v + 1} end)
        enchooked = pb.decode("Outer", pb.encode("Outer", {inner = {v = 4}})).inner.v
        pb.option("disable_enchooks")
        local a, l = pb.unpack("Outer", pb.pack("Outer", {v = 2}, {7, 8}))
        unpacked = a.v .. table.concat(l)
        local buf = buffer.new()
        pb.encode("Outer", {list = {5}}, buf)
        intobuffer = pb.decode("Outer", buf).list[1]
    )lua");
    // -1 packed as "i" is widened to 64 bits, hence ten bytes. "j" takes 4294967295 as the 32-bit
    // -1, which zigzag turns into 01. The parentheses write a length first: 03 for three one-byte
    // values.
    EXPECT_EQ(lua.Eval("packed"),
              "FF FF FF FF FF FF FF FF FF 01 FF FF FF FF 0F 01 FF FF FF FF 00 00 00 3E FF FF FF FF "
              "FF FF FF FF 7F 03 01 02 03");
    // enter reads the length 3 and limits the slice to the next three bytes; leave goes back
    // outside, where the 8 is next.
    EXPECT_EQ(lua.Eval("sliced"), "1238");
    EXPECT_EQ(lua.Eval("fromhex"), "01 23 45 67 89 AB CD EF");
    EXPECT_EQ(lua.Eval("hooked"), "40");
    // The decode hook is still registered, so disable_hooks has to come before this step: 4 + 1
    // gives 5, where both hooks together would give 50.
    EXPECT_EQ(lua.Eval("enchooked"), "5");
    EXPECT_EQ(lua.Eval("unpacked"), "278");
    EXPECT_EQ(lua.Eval("intobuffer"), "5");
}

TEST_F(PbTest, AnEncodeHookCannotChangeTheTypesInUse) {
    Load("busy", "syntax = \"proto3\"; message Msg { int32 v = 1; }");
    // The message's own encode hook could clear the types or drop the state
    // the encoding goes on to use (freed memory under ASan, an empty result
    // otherwise); each change is refused and the types stay.
    for (const char* change : {"pb.clear()", "pb.clear('Msg')", "pb.state(nil) collectgarbage()"}) {
        // The hook is removed before the second encoding, so that this one can succeed and show
        // that Msg is still defined. The first encoding runs under pcall, which keeps the refusal
        // in err for the checks below.
        lua.Run(std::string(R"lua(
            local pb = require "pb"
            pb.option("enable_enchooks")
            pb.encode_hook("Msg", function(t) )lua") +
                change + R"lua( return t end)
            ok, err = pcall(pb.encode, "Msg", {v = 3})
            pb.encode_hook("Msg", nil)
            after = pb.decode("Msg", pb.encode("Msg", {v = 4})).v
        )lua");
        SCOPED_TRACE(change);
        EXPECT_EQ(lua.Eval("tostring(ok)"), "false");
        EXPECT_NE(lua.Eval("err").find("the types cannot change"), std::string::npos);
        EXPECT_EQ(lua.Eval("after"), "4");
    }
}

}  // namespace
}  // namespace orv
