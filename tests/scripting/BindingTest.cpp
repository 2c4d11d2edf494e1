#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/math/Vector3.h"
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
    int Add(int a, int b) const { return a + b + bonus; }
    std::string Describe(int n) const { return "int " + std::to_string(n); }
    std::string Describe(const std::string& s) const { return "string " + s; }
    std::string Describe(int a, int b) const { return "two " + std::to_string(a + b); }
    void Kill() { DestroyNow(); }
    int bonus = 0;
    Vector3 position;
};

class Gadget : public Thing {
    ORV_TYPE(Gadget, Thing)
public:
    std::string Beep() const { return "beep"; }
};

class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& r = lua.state.Bindings();
        r.Class<engine::Object>("Object", "Base of engine objects.")
            .Property("name", &engine::Object::Name, &engine::Object::SetName, "The name.");
        r.Class<Thing>("Thing", "A test thing.")
            .Method("Add", &Thing::Add, "Adds two numbers and the bonus.")
            .Method("Describe", [](const Thing& t, int n) { return t.Describe(n); }, "int form")
            .Method("Describe", [](const Thing& t, const std::string& s) { return t.Describe(s); },
                    "string form")
            .Method("Describe", [](const Thing& t, int a, int b) { return t.Describe(a, b); },
                    "two-number form")
            .Method("Fail", [](Thing&) -> int { throw std::runtime_error("it broke"); },
                    "Always throws.")
            .Property("bonus", &Thing::bonus, "Added to every sum.")
            .Property("position", &Thing::position, "A value type.")
            .Static("Echo", [](const engine::Bytes& b) { return b; }, "Returns its bytes.")
            .Static("Same", [](Thing* a, Thing* b) { return a == b; }, "Identity in C++.")
            .Static("IsNil", [](Thing* a) { return a == nullptr; }, "Whether a reads as nil.")
            .Constant("Answer", 42, "A constant.");
        r.Class<Gadget>("Gadget", "A derived thing.").Method("Beep", &Gadget::Beep, "Beeps.");
        thing = std::make_shared<Thing>();
        thing->SetName("t1");
        gadget = std::make_shared<Gadget>();
        Push("thing", thing.get());
        Push("gadget", gadget.get());
    }

    void Push(const char* global, engine::Object* object) {
        bind::PushObject(lua.state.L(), object);
        lua_setglobal(lua.state.L(), global);
    }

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
    EXPECT_EQ(lua.Eval("gadget:Add(1, 1) .. gadget:Beep()"), "2beep");
    EXPECT_EQ(lua.Eval("Thing.Answer"), "42");
    EXPECT_EQ(lua.Eval("Gadget.Echo ~= nil"), "true");
}

}  // namespace
}  // namespace orv
