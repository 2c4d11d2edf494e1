// orv: run a game package, build one, look inside one, or write the
// scripts' reference. `orv --help` and `orv CMD --help` print the usage.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/orv/ApiCommand.h"
#include "apps/orv/RunCommand.h"
#include "apps/orv/pack/Inspect.h"
#include "apps/orv/pack/Pack.h"

namespace {

struct Command {
    const char* name;
    const char* usage;
};

// Drives both the usage text and the check for known commands. A new command needs an entry here
// and a branch in main.
constexpr Command kCommands[] = {
    {"run",
     "orv run --package P --data D [--frames N] [--platform NAME] [--window]\n"
     "        [--capture DIR [--capture-every N]] [--fixed-dt S] [--leaks=error]\n"
     "        [--audio | --audio-out FILE.wav] [--screen WxH]\n"
     "    runs the game in package P with D as its writable data directory;\n"
     "    --fixed-dt S makes every frame last S seconds (game time still moves by\n"
     "    Time.maximumDeltaTime, 1/3 s, at most a frame)"},
    {"pack",
     "orv pack SRC OUT [--dir] [--platform NAME] [--web BUNDLE]... [--cdn DIR]\n"
     "    builds a package (a zip file, or a directory with --dir) from a source folder"},
    {"inspect",
     "orv inspect FILE\n"
     "    lists a bundle's entries, a manifest's dependencies or a version.json (also P!/entry)"},
    {"api",
     "orv api OUT_DIR\n"
     "    writes the scripts' reference: orv-api.lua (LuaLS annotations) and orv-api.md"},
};

// One command's usage, or every command's for an empty name.
void PrintUsage(std::FILE* out, const std::string& name = {}) {
    std::fprintf(out, "usage:\n");
    for (const Command& command : kCommands) {
        if (name.empty() || name == command.name) {
            std::fprintf(out, "  %s\n", command.usage);
        }
    }
}

bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

// The one positional argument of a command that takes nothing else.
bool SingleArgument(const std::string& command, const std::vector<std::string>& args) {
    // Anything but one plain argument falls through to the errors: an option is named wherever it
    // stands, otherwise the usage is shown.
    if (args.size() == 1 && !args[0].starts_with("--")) {
        return true;
    }
    for (const std::string& arg : args) {
        if (arg.starts_with("--")) {
            std::fprintf(stderr, "orv %s: unknown option %s\n", command.c_str(), arg.c_str());
            return false;
        }
    }
    // Reached with no argument or with several, none of them an option.
    PrintUsage(stderr, command);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    // A copy, because the erase below shifts the remaining arguments into this place.
    const std::string command = args.front();
    args.erase(args.begin());
    // Help that was asked for goes to stdout with exit code 0; usage shown because of a mistake
    // goes to stderr with 2.
    if (IsHelp(command)) {
        PrintUsage(stdout);
        return 0;
    }
    const bool known = std::any_of(std::begin(kCommands), std::end(kCommands),
                                   [&](const Command& c) { return command == c.name; });
    if (!known) {
        std::fprintf(stderr, "orv: unknown command %s\n", command.c_str());
        PrintUsage(stderr);
        return 2;
    }
    // Help wins anywhere among the arguments and before they are parsed, so `orv run --package
    // --help` prints the usage of run instead of taking "--help" as a path.
    if (std::any_of(args.begin(), args.end(), IsHelp)) {
        PrintUsage(stdout, command);
        return 0;
    }
    if (command == "run") {
        return orv::RunCommand(args);
    }
    if (command == "pack") {
        return orv::PackCommandLine(args);
    }
    // run and pack parse their own arguments and have returned by now; inspect and api each take
    // exactly one.
    if (!SingleArgument(command, args)) {
        return 2;
    }
    // The table check leaves only api as the alternative. A command added to the table without a
    // branch above would end up here and be run as api.
    return command == "inspect" ? orv::InspectCommand(args[0]) : orv::ApiCommand(args[0]);
}
