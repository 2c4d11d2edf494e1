#pragma once
// The native crash-dump writer ("breakpad"): a handler for the fatal signals
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) that writes a
// dump file into a directory, calls back with its path, and then lets the
// signal's default action end the process, so the process still dies by its
// signal (and a parent or the system sees the real cause).
//
// Everything the handler does is async-signal-safe: fixed buffers prepared at
// install time, open/read/write/close, no allocation, no locks. The handler
// runs on an alternate signal stack set up for the thread that installs it,
// so a stack overflow of that thread is still caught.
//
// Dump file: "<dir>/crash-<unix seconds>-<pid>-<thread id>.dmp", ASCII lines:
//
//   ORV CRASH DUMP 1
//   signal: 11 SIGSEGV
//   code: 1                         si_code of the signal
//   address: 0x0000000000000000     faulting address (si_addr)
//   pid: 4242
//   thread: 4243                    kernel thread id of the crashing thread
//   time: 1766483000                Unix seconds
//   frames: 14
//   0x000055d1c2a4b1f0              the faulting instruction first, then the
//   ...                             return addresses of the stack, innermost
//                                   first; one per line
//   lua:                            the script call the main thread served:
//   src/ui.lua:12                   "source:line", innermost first
//   log:                            the last 32 log lines, oldest first
//   12:03:27.0412: [Net]: ...
//   maps:
//   <a copy of /proc/self/maps>     to map the addresses to modules offline
//
// The stack is unwound with the system unwinder, which install time primes
// (its first use loads a library); unwinding stops at a damaged frame.

#include <cstdint>

namespace orv::engine {

// (context, success: non-zero when the dump was written, dump path). Called on
// the crashing thread inside the signal handler: only async-signal-safe calls
// are allowed in it.
using BreakpadCallback = void (*)(std::intptr_t context, int success, const char* path);

// Installs the handler; dumps go to `dumpDirectory` (which must exist). A
// second call replaces the directory and callback. False when the directory
// path is too long or the handler cannot be installed.
bool InitBreakpad(const char* dumpDirectory, BreakpadCallback callback, std::intptr_t context = 0);

// Makes the process crash with SIGSEGV (a write through a null pointer), as a
// test of the handler.
[[noreturn]] void Crash();

}  // namespace orv::engine
