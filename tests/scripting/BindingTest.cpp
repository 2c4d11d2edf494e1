/*
 * Checks how C++ classes appear to Lua scripts: members, inheritance, overloads, object identity
 * and lifetime, error texts and generated documentation. SetUp registers a few small classes with
 * the state's registry and pushes one object of each engine class as a global. The tests then run
 * short chunks with Run, Eval and ErrorOf and compare the results with the C++ side. Engine
 * objects stay owned by C++, and Lua only refers to them, whereas shared objects are kept alive by
 * Lua as well. Both sides see the same objects, so a write on one side must be visible on the
 * other.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaState.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

using engine::Vector3;

// Small engine classes owned by the test.
class Thing : public engine::Object {
    ORV_TYPE(Thing, engine::Object)
public:
    // The bonus takes part in the sum so that a property written from Lua changes a method's
    // result: 2 + 3 is 5, and 15 once the bonus is 10.
    int Add(int a, int b) const { return a + b + bonus; }
    // Each form starts its result with a different word, which shows which overload was chosen.
    std::string Describe(int n) const { return "int " + std::to_string(n); }
    std::string Describe(const std::string& s) const { return "string " + s; }
    std::string Describe(int a, int b) const { return "two " + std::to_string(a + b); }
    // Destroys the object while the shared pointer still owns its memory. That makes it possible
    // to test a destroyed object apart from a freed one.
    void Kill() { DestroyNow(); }
    int bonus = 0;
    Vector3 position;
};

// Only Beep is registered for this class, so whatever else a Gadget answers to in Lua comes from
// Thing or Object.
class Gadget : public Thing {
    ORV_TYPE(Gadget, Thing)
public:
    std::string Beep() const { return "beep"; }
};

// A framework object that is not an engine object.
struct Ticket {
    // The count is right only for tickets made here. A copy would not be counted in but would be
    // counted out, so tickets are passed by shared pointer or by reference.
    explicit Ticket(int n) : number(n) { ++alive; }
    ~Ticket() { --alive; }
    int Number() const { return number; }
    int number;
    static inline int alive = 0;
};

}  // namespace
}  // namespace orv

// Gives the type its name in Lua and in error messages. The specialization has to stand before the
// first use of Shared with Ticket, and outside the unnamed namespace, because it belongs to a
// template of orv::bind.
template <>
struct orv::bind::SharedClass<orv::Ticket> {
    static constexpr const char* Name = "Ticket";
};

namespace orv {
namespace {

class BindingTest : public ::testing::Test {
protected:
    // Classes are registered from the base down, before any object is pushed. Describe goes
    // through lambdas, because the address of an overloaded method is ambiguous without a cast.
    void SetUp() override {
        auto& r = lua.state.Bindings();
        r.Class<engine::Object>("Object", "Base of engine objects.")
            .Property("name", &engine::Object::Name, &engine::Object::SetName, "The name.");
        r.Class<Thing>("Thing", "A test thing.")
            .Method("Add", &Thing::Add, "Adds two numbers and the bonus.")
            .Method(
                "Describe", [](const Thing& t, int n) { return t.Describe(n); }, "int form")
            .Method(
                "Describe", [](const Thing& t, const std::string& s) { return t.Describe(s); },
                "string form")
            .Method(
                "Describe", [](const Thing& t, int a, int b) { return t.Describe(a, b); },
                "two-number form")
            .Method(
                "Fail", [](Thing&) -> int { throw std::runtime_error("it broke"); },
                "Always throws.")
            .Property("bonus", &Thing::bonus, "Added to every sum.")
            .Property("position", &Thing::position, "A value type.")
            .Static(
                "Echo", [](const engine::Bytes& b) { return b; }, "Returns its bytes.")
            .Static(
                "Same", [](Thing* a, Thing* b) { return a == b; }, "Identity in C++.")
            .Static(
                "IsNil", [](Thing* a) { return a == nullptr; }, "Whether a reads as nil.")
            .Constant("Answer", 42, "A constant.");
        r.Class<Gadget>("Gadget", "A derived thing.").Method("Beep", &Gadget::Beep, "Beeps.");
        thing = std::make_shared<Thing>();
        thing->SetName("t1");
        gadget = std::make_shared<Gadget>();
        // Lua receives a plain pointer here. The fixture's shared pointers remain the owners,
        // which lets the tests destroy or free an object behind the script's back.
        Push("thing", thing.get());
        Push("gadget", gadget.get());
    }

    // PushObject leaves one value on the stack and lua_setglobal pops it, so the stack ends level.
    void Push(const char* global, engine::Object* object) {
        bind::PushObject(lua.state.L(), object);
        lua_setglobal(lua.state.L(), global);
    }

    // Declared first and therefore destroyed last: the state closes after the objects it refers to
    // have been freed. Userdata must cope with that order.
    test::LuaTestState lua;
    std::shared_ptr<Thing> thing;
    std::shared_ptr<Gadget> gadget;
};

TEST_F(BindingTest, MethodsPropertiesAndInheritance) {
    EXPECT_EQ(lua.Eval("thing:Add(2, 3)"), "5");
    lua.Run("thing.bonus = 10");
    EXPECT_EQ(thing->bonus, 10);
    EXPECT_EQ(lua.Eval("thing:Add(2, 3)"), "15");
    EXPECT_EQ(lua.Eval("thing.name"), "t1");
    lua.Run("gadget.name = 'g'");
    EXPECT_EQ(gadget->Name(), "g");
    // The gadget has its own bonus of 0, so 1 + 1 stays 2 even though the thing's bonus is now 10.
    EXPECT_EQ(lua.Eval("gadget:Add(1, 1) .. gadget:Beep()"), "2beep");
    EXPECT_EQ(lua.Eval("Thing.Answer"), "42");
    // Statics are inherited too: Echo is registered on Thing only.
    EXPECT_EQ(lua.Eval("Gadget.Echo ~= nil"), "true");
}

TEST_F(BindingTest, OneUserdataPerLiveObject) {
    // The same C++ object is pushed a second time, and rawequal then demands the very same
    // userdata, not just one that compares equal. Scripts can therefore use objects as table keys.
    Push("again", thing.get());
    EXPECT_EQ(lua.Eval("rawequal(thing, again)"), "true");
    EXPECT_EQ(lua.Eval("Thing.Same(thing, again)"), "true");
    EXPECT_EQ(lua.Eval("thing ~= gadget"), "true");
    // Once Lua lets go and collects, a new push still compares equal to
    // itself and reaches the same object.
    lua.Run("thing = nil; again = nil; collectgarbage()");
    // The shared pointer in the fixture kept the object alive through the collection. Only Lua's
    // side of it had to be made anew.
    Push("fresh", thing.get());
    EXPECT_EQ(lua.Eval("fresh.name"), "t1");
    // The dynamic type decides the class: a Gadget pushed as Thing* is a Gadget.
    Push("asThing", static_cast<Thing*>(gadget.get()));
    EXPECT_EQ(lua.Eval("asThing:Beep()"), "beep");
    EXPECT_EQ(lua.Eval("tostring(fresh)"), "Thing: t1");
}

TEST_F(BindingTest, DestroyedObjectsReadAsNilAndRaiseClearErrors) {
    // The userdata still exists in Lua, so "thing == nil" is not what is tested. The binding turns
    // it into a null pointer when it is passed as an argument, and refuses it as self.
    thing->Kill();
    EXPECT_EQ(lua.Eval("Thing.IsNil(thing)"), "true");
    EXPECT_EQ(lua.ErrorOf("thing:Add(1, 2)"), "test:1: attempt to call 'Add' of a destroyed Thing");
    EXPECT_EQ(lua.ErrorOf("local n = thing.name"),
              "test:1: attempt to read 'name' of a destroyed Thing");
    EXPECT_EQ(lua.ErrorOf("thing.bonus = 3"),
              "test:1: attempt to write 'bonus' of a destroyed Thing");
    // tostring is the exception that does not raise, so a script can still log a dead object.
    EXPECT_EQ(lua.Eval("tostring(thing)"), "Thing (destroyed)");
    // Pushing a destroyed object gives nil.
    Push("gone", thing.get());
    EXPECT_EQ(lua.Eval("gone == nil"), "true");
    // Freed rather than destroyed reads the same.
    gadget.reset();
    // The memory is gone by now, so the binding must notice this and take the class name for the
    // message without reading the object.
    EXPECT_EQ(lua.ErrorOf("gadget:Beep()"), "test:1: attempt to call 'Beep' of a destroyed Gadget");
}

TEST_F(BindingTest, OverloadsChosenByCountAndType) {
    EXPECT_EQ(lua.Eval("thing:Describe(7)"), "int 7");
    EXPECT_EQ(lua.Eval("thing:Describe('x')"), "string x");
    EXPECT_EQ(lua.Eval("thing:Describe(1, 2)"), "two 3");
    // Both one-argument forms refuse a boolean and the third needs two arguments, so the message
    // lists the types that were passed.
    EXPECT_EQ(lua.ErrorOf("thing:Describe(true)"),
              "test:1: no overload of 'Thing.Describe' takes (boolean)");
}

TEST_F(BindingTest, ArgumentErrorsNameMemberAndTypes) {
    struct Case {
        const char* chunk;
        const char* message;
    };
    // Arguments are numbered without self in method calls, so 'a' in thing:Add('a', 2) is #1. A
    // wrong self has its own wording. The 1e300 row is a valid Lua number that does not fit an
    // integer, and must be refused, not cut down.
    const Case cases[] = {
        {"thing:Add('a', 2)",
         "test:1: bad argument #1 to 'Thing.Add' (integer expected, got string)"},
        {"thing:Add(1)", "test:1: bad argument #2 to 'Thing.Add' (integer expected, got no value)"},
        {"thing:Add(1e300, 1)",
         "test:1: bad argument #1 to 'Thing.Add' (integer in range expected, got number out of "
         "range)"},
        {"Thing.Add(5, 1, 2)",
         "test:1: calling 'Thing.Add' on bad self (Thing expected, got number)"},
        {"Gadget.Beep(thing)",
         "test:1: calling 'Gadget.Beep' on bad self (Gadget expected, got Thing)"},
        {"thing.bonus = 'x'", "test:1: bad value for 'Thing.bonus' (integer expected, got string)"},
        {"thing.position = {x = 1, y = 2}",
         "test:1: bad value for 'Thing.position' (Vector3 expected, got a table whose 'z' is nil)"},
        {"local v = thing.nothing", "test:1: Thing has no member 'nothing'"},
        {"thing.nothing = 1", "test:1: Thing has no member 'nothing'"},
        {"Thing.Same(thing, {})",
         "test:1: bad argument #2 to 'Thing.Same' (Thing expected, got table)"},
    };
    for (const Case& c : cases) {
        // The chunk is added to the failure text because all the rows share this one line.
        EXPECT_EQ(lua.ErrorOf(c.chunk), c.message) << c.chunk;
    }
}

TEST_F(BindingTest, CppExceptionsBecomeLuaErrors) {
    // A C++ exception must not travel through Lua's own frames, so the binding catches it and
    // raises a Lua error with the member's name in front.
    EXPECT_EQ(lua.ErrorOf("thing:Fail()"), "test:1: Thing.Fail: it broke");
    // The error is an ordinary Lua error: pcall catches it and the state goes on.
    EXPECT_EQ(lua.Eval("select(2, pcall(thing.Fail, thing))"), "Thing.Fail: it broke");
    // The object and the state are still usable after two failed calls.
    EXPECT_EQ(lua.Eval("thing:Add(1, 1)"), "2");
}

TEST_F(BindingTest, ValueTypesAndBytesRoundTrip) {
    // These values are exact in binary, so their text form can be compared directly.
    thing->position = Vector3(1.5f, -2.0f, 3.25f);
    EXPECT_EQ(lua.Eval("thing.position.x .. ',' .. thing.position.y .. ',' .. thing.position.z"),
              "1.5,-2,3.25");
    // Reading gives a table of its own, so a change takes effect only when the whole value is
    // assigned back.
    lua.Run("local p = thing.position; p.y = 9; thing.position = p");
    EXPECT_EQ(thing->position, Vector3(1.5f, 9.0f, 3.25f));
    // A copy, not a view: changing the table does not touch the object.
    lua.Run("local p = thing.position; p.x = 100");
    EXPECT_EQ(thing->position.x, 1.5f);
    // Bytes are Lua strings, zeros included.
    EXPECT_EQ(lua.Eval("#Thing.Echo('a\\0b\\255')"), "4");
    // The four bytes are a, 0, b and 255. Handling them as a C string would stop after the first.
    EXPECT_EQ(lua.Eval("Thing.Echo('a\\0b\\255') == 'a\\0b\\255'"), "true");
}

TEST_F(BindingTest, ValueTypeMetatableFromScripts) {
    lua_State* L = lua.state.L();
    lua.Run(
        "V3 = {}; V3.__index = V3; function V3:Len2() return self.x*self.x + self.y*self.y + "
        "self.z*self.z end");
    lua_getglobal(L, "V3");
    // Takes the V3 table that lua_getglobal has just put on top of the stack. Vector3 values
    // pushed from then on find Len2 through its __index, and 1 + 4 + 4 gives 9.
    lua.state.Bindings().SetValueMetatable("Vector3");
    thing->position = Vector3(1, 2, 2);
    EXPECT_EQ(lua.Eval("thing.position:Len2()"), "9");
}

TEST_F(BindingTest, StackStaysBalanced) {
    lua_State* L = lua.state.L();
    int top = lua_gettop(L);
    lua.Run("for i = 1, 100 do thing:Add(i, i); thing:Describe('x'); local _ = thing.position end");
    // The failing call is included because an error leaves by a different path from a normal
    // return.
    lua.ErrorOf("thing:Add('x', 1)");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(BindingTest, SharedObjectsLiveWhileLuaHoldsThem) {
    // Stands for a C++ owner outside Lua, filled by Keep below.
    std::shared_ptr<Ticket> kept;
    lua.state.Bindings()
        .Shared<Ticket>("A shared test object.")
        .Method("Number", &Ticket::Number, "Its number.")
        .Property("number", &Ticket::number, "Its number, writable.")
        .Static(
            "New", [](int n) { return std::make_shared<Ticket>(n); }, "A new ticket.")
        .Static(
            "Keep", [&](std::shared_ptr<Ticket> t) { kept = std::move(t); }, "C++ keeps it.")
        .Static(
            "Twice", [](const Ticket& t) { return t.number * 2; }, "By reference.");
    lua.Run("a = Ticket.New(5); b = Ticket.New(6); Ticket.Keep(a)");
    // Both tickets exist once. Passing a to Keep shared the ownership and did not make a third.
    EXPECT_EQ(Ticket::alive, 2);
    // 5 from a, plus twice 6 from b, which is passed by reference.
    EXPECT_EQ(lua.Eval("a:Number() + Ticket.Twice(b)"), "17");
    lua.Run("a.number = 9");
    EXPECT_EQ(kept->number, 9);
    // Only the first eight characters are compared, the class name and the separator, since the
    // rest is not fixed by this test.
    EXPECT_EQ(lua.Eval("tostring(a):sub(1, 8)"), "Ticket: ");
    // Thing is an engine object and Ticket a shared one. The check must tell the two kinds apart,
    // both as an argument and as self.
    EXPECT_EQ(lua.ErrorOf("Ticket.Twice(thing)"),
              "test:1: bad argument #1 to 'Ticket.Twice' (Ticket expected, got Thing)");
    EXPECT_EQ(lua.ErrorOf("Ticket.Number(thing)"),
              "test:1: calling 'Ticket.Number' on bad self (Ticket expected, got Thing)");
    // Same object, same userdata.
    lua_State* L = lua.state.L();
    // Pushing the pointer from C++ has to find the userdata Lua already has for this ticket.
    bind::Stack<std::shared_ptr<Ticket>>::Push(L, kept);
    lua_setglobal(L, "again");
    EXPECT_EQ(lua.Eval("rawequal(a, again)"), "true");
    // Lua lets go: b is freed, a stays with C++.
    lua.Run("a = nil; b = nil; again = nil; collectgarbage(); collectgarbage()");
    EXPECT_EQ(Ticket::alive, 1);
    // This was the last owner, so the ticket is freed here and not at some later collection.
    kept.reset();
    EXPECT_EQ(Ticket::alive, 0);
}

// The text is searched for fragments, not compared whole, so new classes or members do not break
// the test. An extra form of a method appears as an overload line that names self explicitly.
TEST_F(BindingTest, AnnotationsDescribeClasses) {
    std::string text = lua.state.Bindings().Annotations();
    EXPECT_NE(text.find("---@class Thing : Object\n"), std::string::npos) << text;
    EXPECT_NE(text.find("---@field bonus integer Added to every sum.\n"), std::string::npos);
    EXPECT_NE(text.find("---Adds two numbers and the bonus.\n---@param p1 integer\n---@param p2 "
                        "integer\n---@return integer\nfunction Thing:Add(p1, p2) end\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("---@overload fun(self: Thing, p1: string): string\n"), std::string::npos);
    EXPECT_NE(text.find("function Thing.Echo(p1) end"), std::string::npos);
    EXPECT_NE(text.find("---@class Gadget : Thing\n"), std::string::npos);
}

TEST_F(BindingTest, ReferenceListsMembersWithTypesAndDocs) {
    // Cross is left without a description on purpose: its row must still appear, with an empty
    // last cell.
    lua.state.Bindings().Enum("Mood", "How a thing feels.").Value("Calm", 0).Value("Cross", 2);
    std::string text = lua.state.Bindings().Reference();
    for (const char* line : {
             "- [Gadget](#gadget)\n",
             "## Thing\n\nDerives from [Object](#object). A test thing.\n",
             "| `bonus` | `integer` | read/write | Added to every sum. |\n",
             "- `Thing:Add(p1: integer, p2: integer): integer`: Adds two numbers and the bonus.\n",
             "- `Thing:Describe(p1: string): string`: string form\n",
             "- `Thing.Echo(p1: string): string`: Returns its bytes.\n",
             "| `Answer` | `integer` | `42` | A constant. |\n",
             "## Mood\n\nEnum. How a thing feels.\n",
             "| `Cross` | `integer` | `2` |  |\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    // Has to run before Bare is registered. It also shows that an enum value without a description
    // is not reported.
    EXPECT_TRUE(lua.state.Bindings().Undocumented().empty());
    lua.state.Bindings()
        .StaticClass("Bare", "")
        .Static(
            "Go", [] {}, "");
    // The class and its member are reported separately, the member under its qualified name.
    EXPECT_EQ(lua.state.Bindings().Undocumented(), (std::vector<std::string>{"Bare", "Bare.Go"}));
}

}  // namespace
}  // namespace orv
