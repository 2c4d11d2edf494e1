// The scripts' reference covers every class a game state has (the
// framework's and the shell's), and every member in it has its doc line.

#include <gtest/gtest.h>

#include <string>

#include "core/shell/ShellBindings.h"
#include "scripting/bind/LuaState.h"
#include "scripting/bindings/Bindings.h"

namespace orv {
namespace {

TEST(ScriptReference, EveryBoundClassAndMemberIsDocumented) {
    AddShellBindings();
    bind::LuaState state;
    RegisterBindings(state.Bindings());
    std::string missing;
    for (const std::string& name : state.Bindings().Undocumented()) {
        missing += "\n  " + name;
    }
    EXPECT_TRUE(missing.empty()) << "bound without a doc line:" << missing;

    const std::string reference = state.Bindings().Reference();
    ASSERT_NE(state.Bindings().FindClass("OrvApp"), nullptr);
    for (const bind::ClassInfo& cls : state.Bindings().Classes()) {
        EXPECT_NE(reference.find("\n## " + cls.name + "\n"), std::string::npos) << cls.name;
    }
}

}  // namespace
}  // namespace orv
