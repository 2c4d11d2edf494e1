// orv: run a game package, build one, or look inside one.
//
//   orv run --package P --data D [--frames N] [--platform NAME] [--window]
//   orv pack SRC OUT [--dir] [--platform NAME] [--web BUNDLE]... [--cdn DIR]
//   orv inspect FILE

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/orv/RunCommand.h"
#include "apps/orv/pack/Inspect.h"
#include "apps/orv/pack/Pack.h"

namespace {

void PrintUsage() {
    std::fprintf(stderr,
                 "usage:\n"
                 "  orv run --package P --data D [--frames N] [--platform NAME] [--window]\n"
                 "  orv pack SRC OUT [--dir] [--platform NAME] [--web BUNDLE]... [--cdn DIR]\n"
                 "  orv inspect FILE\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage();
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "run") {
        return orv::RunCommand(args);
    }
    if (command == "pack") {
        return orv::PackCommandLine(args);
    }
    if (command == "inspect") {
        if (args.size() != 1) {
            PrintUsage();
            return 2;
        }
        return orv::InspectCommand(args[0]);
    }
    PrintUsage();
    return 2;
}
