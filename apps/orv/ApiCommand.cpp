/*
 * Creates a Lua state for the sake of its binding table, fills the table, and renders it twice, as
 * annotations and as Markdown. No script is run.
 */
#include "apps/orv/ApiCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/shell/ShellBindings.h"
#include "scripting/bind/LuaState.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the stream, so an error that appears only then, such as a full disk, still
    // reaches the test below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "orv api: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("orv api: wrote %s\n", path.string().c_str());
    return true;
}

}  // namespace

int ApiCommand(const std::string& outDir) {
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::fprintf(stderr, "orv api: cannot create %s: %s\n", outDir.c_str(),
                     error.message().c_str());
        return 1;
    }
    AddShellBindings();
    bind::LuaState state;
    RegisterBindings(state.Bindings());
    const std::filesystem::path dir(outDir);
    bool written = WriteText(dir / "orv-api.lua", state.Bindings().Annotations());
    // WriteText stands left of && so that the Markdown file is attempted even after the first
    // write failed.
    written = WriteText(dir / "orv-api.md", state.Bindings().Reference()) && written;
    return written ? 0 : 1;
}

}  // namespace orv
