#pragma once
// What is still alive that the game may have leaked, told at quit and at
// every restart: loaders still referenced (with the script lines that took
// the references), scene objects made by scripts and not destroyed, socket
// connections not disposed, HTTP requests and downloads in flight, and Lua
// values held by framework objects. One warning per kind with its count; the
// details go to the log file only.

#include <string>
#include <vector>

namespace orv {

class LeakReport {
public:
    struct Kind {
        std::string name;  // "loaders", "socket connections", ...
        long count = 0;
        std::vector<std::string> details;
    };

    // Gathers the kinds with something alive (empty ones left out). Main
    // thread.
    static std::vector<Kind> Gather();
    // Gathers and logs; `when` is "quit" or "restart". Returns the number of
    // things reported and adds it to Total().
    static long Report(const std::string& when);
    // Everything reported by this process so far.
    static long Total() { return _total; }

private:
    static inline long _total = 0;
};

}  // namespace orv
