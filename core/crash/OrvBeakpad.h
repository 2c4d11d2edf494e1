#pragma once
// Crash capture: a native crash of the process writes a dump into the
// "Crashes" folder of the data directory, and the crash is reported to the
// log and to the scripts' crash hook.
//
// The handler runs on the crashing thread while the process is in an
// undefined state, where neither the log nor the Lua state may be entered.
// So CallBack only records the dump (a "<dump>.report" file beside it, holding
// the success flag and the path), and the report happens at the next start:
//   - Setup() (the start sequence, once, first): installs the handler and
//     logs every recorded crash: "crash -- path: <dump>, success:<0|1>";
//   - ReportCrashes() (the Lua host, once its state has run "main"): calls the
//     scripts' "__G__TRACKBACK_CRASH__" for every recorded crash, then forgets
//     them. Until it runs, the records stay, and each start logs them again.

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class OrvBeakpad {
public:
    struct RecordedCrash {
        std::string path;  // the dump file
        int success = 0;   // non-zero when the dump was written in full
        std::string recordFile;
        // From the dump: the crashed script call's frames and the last log
        // lines, as one text for the scripts' hook; empty when it has none.
        std::string trace;
    };

    // Installs the crash handler (once per process; later calls do nothing)
    // and logs the crashes recorded by earlier runs. Main thread.
    static void Setup();
    // Crashes the process, as a test of the handler.
    [[noreturn]] static void TestCrash();
    // The handler's callback: async-signal-safe.
    static void CallBack(std::intptr_t context, int success, const char* path);

    // Hands every recorded crash to OrvReporter::CRASH and deletes its record.
    // Main thread, with the Lua host's state running.
    static void ReportCrashes();

    // The crashes recorded in the dump directory, oldest first.
    static std::vector<RecordedCrash> RecordedCrashes();
};

}  // namespace orv
