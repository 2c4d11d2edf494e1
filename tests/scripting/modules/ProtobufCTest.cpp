/*
 * Drives the protobuf.c Lua module from Lua chunks and checks the results in C++. The fixture
 * loads a small Lua wrapper, has protoc compile the schema and registers the descriptor set, so
 * that types can be looked up by name. Chunks leave their results in Lua globals, because locals
 * are gone once a chunk ends, and lua.Eval reads them back. Expected values are literals or what
 * protoc makes of the same message.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/scripting/modules/ModuleTestState.h"
#include "tests/scripting/modules/Protoc.h"

namespace orv {
namespace {

// Order matters here: Profile comes first, so message_type[2] in DecodedShape is Person and its
// field[1] is the required name. The name test occurs twice, as packed field 5 and as extension
// 100; the scope prefix tells them apart.
constexpr const char* kAddressBook = R"(
syntax = "proto2";
package tutorial;
message Profile { optional string nick_name = 1; optional string icon = 2; }
message Person {
  required string name = 1;
  required int32 id = 2;
  optional string email = 3;
  enum PhoneType { MOBILE = 0; HOME = 1; WORK = 2; }
  message PhoneNumber {
    required string number = 1;
    optional PhoneType type = 2 [default = HOME];
  }
  repeated PhoneNumber phone = 4;
  repeated int32 test = 5 [packed=true];
  optional Profile profile = 6;
  extensions 100 to 199;
}
message Ext { extend Person { optional int32 test = 100; } }
message Wide {
  optional fixed64 f64 = 1; optional fixed32 f32 = 2; optional sint64 s64 = 3;
  optional uint64 u64 = 4; optional double d = 5; optional bool b = 6; repeated sint32 z = 7;
}
)";

// A protobuf.lua-style wrapper of our own, eager where pbc's is lazy.
constexpr const char* kWrapper = R"lua(
local c = require "protobuf.c"
local P = c._env_new()
local GC = c._gc(P)
pbc = {P = P}
function pbc.register(bytes) c._env_register(P, bytes) end
local writers = {
    [1] = c._wmessage_integer, [2] = c._wmessage_real,
    [3] = function(m, k, v) c._wmessage_integer(m, k, v and 1 or 0) end,
    [4] = c._wmessage_string, [5] = c._wmessage_string, [7] = c._wmessage_int64,
    [8] = c._wmessage_int32, [9] = c._wmessage_string, [10] = c._wmessage_int52,
    [11] = c._wmessage_uint52,
}
local function encode_message(m, typename, t)
    for k, v in pairs(t) do
        local code, sub = c._env_type(P, typename, k)
        assert(code ~= 0, k)
        local base = code % 128
        local function one(value)
            if base == 6 then encode_message(c._wmessage_message(m, k), sub, value)
            else writers[base](m, k, value) end
        end
        if code >= 128 then for _, e in ipairs(v) do one(e) end else one(v) end
    end
end
function pbc.encode(typename, t)
    local m = c._wmessage_new(P, typename)
    encode_message(m, typename, t)
    local s = c._wmessage_buffer_string(m)
    c._wmessage_delete(m)
    return s
end
local function decode_message(typename, bytes)
    local t = {}
    assert(c._decode(P, decode_message, t, typename, bytes), typename)
    return t
end
function pbc.decode(typename, bytes, len)
    local t = {}
    if not c._decode(P, decode_message, t, typename, bytes, len) then
        return false, c._last_error(P)
    end
    return t
end
function hex(s)
    return (s:gsub(".", function(ch) return string.format("%02X ", ch:byte()) end):gsub(" $", ""))
end
)lua";

// Both directions of the wrapper recurse. encode_message gets a code for each key: 128 or more
// marks a repeated field, and the code modulo 128 picks the writer, so phone's 134 is repeated
// plus 6, a nested message. Code 0 is an unknown field and fails the assert with the key as its
// message. decode_message passes itself to _decode as the callback for nested messages, and the
// table it returns becomes the field's value.
class ProtobufCTest : public test::ModuleTestState {
protected:
    void SetUp() override {
        test::ModuleTestState::SetUp();
        // Must come before the registration below, since it creates the environment and the pbc
        // table.
        lua.Run(kWrapper);
        // Besides returning the bytes, this leaves addressbook.proto in the data directory, where
        // later ProtocEncode and ProtocDecode calls look for it.
        schema = test::CompileProto(data.Path(), "addressbook", kAddressBook);
        test::SetGlobalBytes(lua.state.L(), "schema", schema);
        lua.Run("pbc.register(schema)");
    }
    std::string schema;
};

TEST_F(ProtobufCTest, EncodesAsPbcDoes) {
    lua.Run(R"lua(
        local c = require "protobuf.c"
        loaded = tostring(protobuf.c == c and package.loaded["protobuf.c"] == c)
        phone = hex(pbc.encode("tutorial.Person.PhoneNumber", {number = "87654321"}))
        home = hex(pbc.encode("tutorial.Person.PhoneNumber", {number = "87654321", type = "HOME"}))
        work = hex(pbc.encode("tutorial.Person.PhoneNumber", {number = "87654321", type = "WORK"}))
        packed = hex(pbc.encode("tutorial.Person", {name = "A", id = 1, test = {1, 2, 3}}))
        person = pbc.encode("tutorial.Person", {name = "Alice", id = 12345,
            phone = {{number = "1301234567"}, {number = "87654321", type = "WORK"}}})
        codes = table.concat({c._env_type(pbc.P, "tutorial.Person", "phone")}, " ") .. "," ..
            c._env_type(pbc.P, "tutorial.Person", "test") .. "," ..
            c._env_type(pbc.P, "tutorial.Wide", "f64") .. c._env_type(pbc.P, "tutorial.Wide", "f32") ..
            "," .. c._env_type(pbc.P, "tutorial.Person", "nosuch") .. "," ..
            tostring(c._env_type(pbc.P, "google.protobuf.FileDescriptorSet")) .. "," ..
            c._env_enum_id(pbc.P, "tutorial.Person.PhoneType", "WORK")
        ok, err = pcall(pbc.encode, "tutorial.Person.PhoneNumber", {type = "FAX"})
        -- Extensions go by "<scope>.<name>".
        local ext = pbc.decode("tutorial.Person", pbc.encode("tutorial.Person", {["tutorial.Ext.test"] = 9}))
        extension = c._env_type(pbc.P, "tutorial.Person", "tutorial.Ext.test") .. "," .. ext["tutorial.Ext.test"]
    )lua");
    EXPECT_EQ(lua.Eval("loaded"), "true");
    EXPECT_EQ(lua.Eval("phone"), "0A 08 38 37 36 35 34 33 32 31");
    // HOME is the default of type, so setting it adds no bytes and the result equals phone.
    EXPECT_EQ(lua.Eval("home"), "0A 08 38 37 36 35 34 33 32 31");
    // Scalars go out in the order the table walk meets them.
    std::string work = lua.Eval("work");
    EXPECT_TRUE(work == "0A 08 38 37 36 35 34 33 32 31 10 02" ||
                work == "10 02 0A 08 38 37 36 35 34 33 32 31")
        << work;
    std::string packed = lua.Eval("packed");
    // 2A is field 5 with wire type 2 (5 * 8 + 2): the three values share one tag and the length
    // 03. Only name and id may swap places; the packed array comes last either way.
    EXPECT_TRUE(packed == "0A 01 41 10 01 2A 03 01 02 03" ||
                packed == "10 01 0A 01 41 2A 03 01 02 03")
        << packed;
    // protoc reads what pbc wrote.
    std::string text = test::ProtocDecode(data.Path(), "addressbook", "tutorial.Person",
                                          test::GlobalBytes(lua.state.L(), "person"));
    EXPECT_NE(text.find("name: \"Alice\""), std::string::npos) << text;
    EXPECT_NE(text.find("number: \"87654321\"\n  type: WORK"), std::string::npos) << text;
    // In order: phone is repeated (128) plus message (6), followed by its type name; test is 128 +
    // 1; the codes 7 and 8 of f64 and f32 stand side by side; an unknown field gives 0; a type
    // asked for without a field gives true; WORK is 2.
    EXPECT_EQ(lua.Eval("codes"), "134 tutorial.Person.PhoneNumber,129,78,0,true,2");
    EXPECT_NE(lua.Eval("err").find("Write string error : FAX"), std::string::npos);
    // Code 1 is a single integer, unlike the 129 of Person's own test, so the scoped name found
    // the extension.
    EXPECT_EQ(lua.Eval("extension"), "1,9");
}

TEST_F(ProtobufCTest, DecodedShape) {
    std::string wide = test::ProtocEncode(data.Path(), "addressbook", "tutorial.Wide",
                                          "f64: 1311768467750121225 f32: 4000000000 s64: -5 "
                                          "u64: 9223372036854775808 d: 0.5 b: true z: [-1, 2]");
    test::SetGlobalBytes(lua.state.L(), "wide", wide);
    lua.Run(R"lua(
        local c = require "protobuf.c"
        local w = pbc.decode("tutorial.Wide", wide)
        shape = table.concat({type(w.f64), #w.f64, hex(w.f64), type(w.f32), w.s64,
            string.format("%.0f", w.u64), w.d, tostring(w.b), table.concat(w.z, "/")}, ",")
        -- Those values write back as they came.
        again = pbc.encode("tutorial.Wide", w)
        local p = pbc.decode("tutorial.Person", pbc.encode("tutorial.Person",
            {name = "Alice", id = 12345, phone = {{number = "1", type = "MOBILE"}, {number = "2"}}}))
        person = p.name .. p.id .. #p.phone .. p.phone[1].type .. tostring(p.phone[2].type)
        notfound = table.concat({tostring(pbc.decode("no.Such", ""))}, ",")
        _, notfounderr = pbc.decode("no.Such", "")
        local bad = {pbc.decode("tutorial.Person", "\10\200")}
        broken = tostring(bad[1]) .. "," .. bad[2]
        -- Defaults through an rmessage of "", as protobuf.lua's default tables read them.
        local d = c._rmessage_new(pbc.P, "tutorial.Person.PhoneNumber", "")
        defaults = c._rmessage_string(d, "type", 0) .. "," .. c._rmessage_string(d, "number", 0)
            .. "," .. c._rmessage_size(d, "type")
        local r = c._rmessage_new(pbc.P, "tutorial.Wide", wide)
        readers = hex(c._rmessage_int64(r, "f64", 0)) .. "," .. c._rmessage_int52(r, "s64", 0) .. ","
            .. c._rmessage_size(r, "z") .. "," .. c._rmessage_integer(r, "z", 1)
        local fds = pbc.decode("google.protobuf.FileDescriptorSet", schema)
        label = fds.file[1].message_type[2].field[1].label
    )lua");
    // fixed64 arrives as an 8-byte string, low byte first, and fixed32 as userdata. u64 is 2^63, a
    // power of two, so a double holds it exactly.
    EXPECT_EQ(lua.Eval("shape"),
              "string,8,09 EF CD AB 78 56 34 12,userdata,-5,9223372036854775808,0.5,true,-1/2");
    // Compares protoc's text and not the raw bytes, because pairs may write the fields in a
    // different order than protoc did.
    EXPECT_EQ(test::ProtocDecode(data.Path(), "addressbook", "tutorial.Wide",
                                 test::GlobalBytes(lua.state.L(), "again")),
              test::ProtocDecode(data.Path(), "addressbook", "tutorial.Wide", wide));
    // The pieces are Alice, 12345, 2 phones, MOBILE and nil: the second phone was sent without a
    // type, and decoding does not fill in HOME.
    EXPECT_EQ(lua.Eval("person"), "Alice123452MOBILEnil");
    EXPECT_EQ(lua.Eval("notfound"), "false");
    EXPECT_EQ(lua.Eval("notfounderr"), "Proto not found");
    // \10 opens field 1 as length-delimited, and \200 has its top bit set, so the length varint
    // runs on past the end of the input.
    EXPECT_EQ(lua.Eval("broken"), "false,decode context error");
    // An empty message yields the declared default HOME, and an empty string for number, which
    // declares none; the size 0 tells that type is not present.
    EXPECT_EQ(lua.Eval("defaults"), "HOME,,0");
    EXPECT_EQ(lua.Eval("readers"), "09 EF CD AB 78 56 34 12,-5,2,2");
    // The descriptor set's own type resolves although the address book schema does not define it.
    EXPECT_EQ(lua.Eval("label"), "LABEL_REQUIRED");
}

TEST_F(ProtobufCTest, RegistrationPatternsAndHostileBytes) {
    lua.Run(R"lua(
        local c = require "protobuf.c"
        pbc.register(schema)  -- the same file again is skipped
        again = "ok"
        local ok = pcall(c._env_register, pbc.P, "")
        empty = tostring(ok) .. "," .. c._last_error(pbc.P) .. "," .. c._last_error(pbc.P)
        -- A file importing one nobody registered.
        local dep = "\10\20" .. "\10\5x.pro" .. "\26\11missing.pro"
        ok = pcall(c._env_register, pbc.P, dep)
        dependency = tostring(ok) .. "," .. c._last_error(pbc.P)

        local pat = c._pattern_new(pbc.P, "tutorial.Person", "@name %s id %d test %a")
        local bytes = c._pattern_pack(pat, "siI", c._pattern_size("siI"), "Bo", 7, {4, 5})
        local name, id, test = c._pattern_unpack(pat, "siI", c._pattern_size("siI"), bytes)
        patterns = hex(bytes) .. "|" .. name .. id .. table.concat(test) .. "|" .. c._pattern_size("siI")
        ok, err = pcall(c._pattern_new, pbc.P, "tutorial.Person", "@nosuch %d")

        -- A pointer from an encode buffer is taken back; any other is refused.
        local m = c._wmessage_new(pbc.P, "tutorial.Profile")
        c._wmessage_string(m, "nick_name", "zed")
        local ptr, len = c._wmessage_buffer(m)
        local t = {}
        viaptr = tostring(c._decode(pbc.P, function() end, t, "tutorial.Profile", ptr, len)) .. t.nick_name
        c._wmessage_delete(m)
        ptrok, ptrerr = pcall(c._decode, pbc.P, function() end, {}, "tutorial.Profile", ptr, len)

        math.randomseed(5)
        survived = 0
        for i = 1, 3000 do
            local s = random_bytes(40)
            pcall(pbc.decode, "tutorial.Person", s)
            pcall(pbc.decode, "tutorial.Wide", s)
            local r = c._rmessage_new(pbc.P, "tutorial.Person", s)
            if r then pcall(c._rmessage_string, r, "name", 0) end
            if i % 20 == 0 then pcall(c._env_register, pbc.P, s) end
            survived = survived + 1
        end
    )lua");
    EXPECT_EQ(lua.Eval("again"), "ok");
    // Reading the error clears it, so the second call returns an empty string.
    EXPECT_EQ(lua.Eval("empty"), "false,register empty,");
    // The set is built by hand: one file entry of 20 bytes (7 + 13) with the name x.pro in field 1
    // and the import missing.pro in field 3 (\26 is 3 * 8 + 2).
    EXPECT_EQ(lua.Eval("dependency"), "false,register dependency error");
    EXPECT_EQ(lua.Eval("patterns"), "0A 02 42 6F 10 07 2A 02 04 05|Bo745|84");
    EXPECT_NE(lua.Eval("err").find("create patten tutorial.Person (@nosuch %d) failed"),
              std::string::npos);
    EXPECT_EQ(lua.Eval("viaptr"), "truezed");
    // The pointer and length are the ones that worked before; only _wmessage_delete came between,
    // so acceptance depends on the message still being alive.
    EXPECT_NE(lua.Eval("ptrerr").find("not a live protobuf buffer"), std::string::npos);
    // pcall swallows the errors, so the count falls short only if a round crashes or _rmessage_new
    // raises, which is called without pcall. Every 20th round also offers the bytes as a schema.
    EXPECT_EQ(lua.Eval("survived"), "3000");
}

}  // namespace
}  // namespace orv
