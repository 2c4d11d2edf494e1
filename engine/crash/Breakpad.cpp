#include "engine/crash/Breakpad.h"

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/crash/CrashRing.h"
#include "engine/crash/WriteAll.h"

namespace orv::engine {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr std::size_t kPathMax = 1024;
constexpr int kMaxFrames = 128;

// The handler can only use what is ready before the crash; this is that, for
// the one handler a process has.
struct HandlerState {
    char directory[kPathMax] = {};
    std::size_t directoryLength = 0;
    BreakpadCallback callback = nullptr;
    std::intptr_t context = 0;
    char dumpPath[kPathMax + 96] = {};
    void* frames[kMaxFrames] = {};
    char copyBuffer[4096] = {};
};

HandlerState gState;
std::atomic<bool> gInstalled{false};
// The thread writing the dump, 0 while none is.
std::atomic<pid_t> gHandlingThread{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        case SIGTRAP:
            return "SIGTRAP";
        case SIGSYS:
            return "SIGSYS";
    }
    return "SIG?";
}

// A small fixed-buffer text builder; no allocation, no locale.
class Text {
public:
    Text(char* buffer, std::size_t size) : _buffer(buffer), _size(size) { _buffer[0] = '\0'; }

    Text& Add(const char* s) {
        while (*s && _length + 1 < _size) {
            _buffer[_length++] = *s++;
        }
        _buffer[_length] = '\0';
        return *this;
    }
    Text& Add(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n && _length + 1 < _size; ++i) {
            _buffer[_length++] = s[i];
        }
        _buffer[_length] = '\0';
        return *this;
    }
    Text& Decimal(long long value) {
        char digits[24];
        int n = 0;
        unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                         : static_cast<unsigned long long>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (value < 0) {
            Add("-");
        }
        while (n > 0) {
            Add(&digits[--n], 1);
        }
        return *this;
    }
    Text& Hex(std::uintptr_t value) {
        static constexpr char kDigits[] = "0123456789abcdef";
        char digits[2 + 2 * sizeof value];
        digits[0] = '0';
        digits[1] = 'x';
        for (std::size_t i = 0; i < 2 * sizeof value; ++i) {
            digits[2 + i] = kDigits[(value >> (4 * (2 * sizeof value - 1 - i))) & 0xf];
        }
        return Add(digits, sizeof digits);
    }
    const char* Data() const { return _buffer; }
    std::size_t Length() const { return _length; }

private:
    char* _buffer;
    std::size_t _size;
    std::size_t _length = 0;
};

bool WriteText(int fd, const Text& text) {
    return WriteAll(fd, text.Data(), text.Length());
}

std::uintptr_t FaultingInstruction(void* ucontext) {
    auto* uc = static_cast<ucontext_t*>(ucontext);
    if (!uc) {
        return 0;
    }
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
    return 0;
#endif
}

bool CopyMaps(int fd) {
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) {
        return false;
    }
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(maps, gState.copyBuffer, sizeof gState.copyBuffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!WriteAll(fd, gState.copyBuffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    ::close(maps);
    return ok;
}

bool WriteDump(int sig, const siginfo_t* info, void* ucontext, pid_t pid, pid_t tid,
               long long seconds) {
    const int fd = ::open(gState.dumpPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    char line[128];
    bool ok = true;
    {
        Text t(line, sizeof line);
        ok &= WriteText(fd, t.Add("ORV CRASH DUMP 1\nsignal: ")
                                .Decimal(sig)
                                .Add(" ")
                                .Add(SignalName(sig))
                                .Add("\n"));
    }
    {
        Text t(line, sizeof line);
        ok &= WriteText(fd, t.Add("code: ").Decimal(info ? info->si_code : 0).Add("\n"));
    }
    {
        Text t(line, sizeof line);
        auto address = info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
        ok &= WriteText(fd, t.Add("address: ").Hex(address).Add("\n"));
    }
    {
        Text t(line, sizeof line);
        ok &= WriteText(fd, t.Add("pid: ")
                                .Decimal(pid)
                                .Add("\nthread: ")
                                .Decimal(tid)
                                .Add("\ntime: ")
                                .Decimal(seconds)
                                .Add("\n"));
    }
    const std::uintptr_t pc = FaultingInstruction(ucontext);
    const int count = ::backtrace(gState.frames, kMaxFrames);
    {
        Text t(line, sizeof line);
        ok &= WriteText(fd, t.Add("frames: ").Decimal(count + (pc ? 1 : 0)).Add("\n"));
    }
    if (pc) {
        Text t(line, sizeof line);
        ok &= WriteText(fd, t.Hex(pc).Add("\n"));
    }
    for (int i = 0; i < count; ++i) {
        Text t(line, sizeof line);
        ok &= WriteText(fd, t.Hex(reinterpret_cast<std::uintptr_t>(gState.frames[i])).Add("\n"));
    }
    ok &= CrashRing::WriteSections(fd);
    ok &= WriteAll(fd, "maps:\n", 6);
    ok &= CopyMaps(fd);
    ok &= ::close(fd) == 0;
    return ok;
}

void RestoreDefault(int sig) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
}

void Handler(int sig, siginfo_t* info, void* ucontext) {
    const int savedErrno = errno;
    const pid_t tid = ::gettid();
    pid_t expected = 0;
    if (!gHandlingThread.compare_exchange_strong(expected, tid)) {
        if (expected != tid) {
            // Another thread is writing its dump and will end the process
            // when it is done; dying now would cut that dump short.
            for (;;) {
                ::pause();
            }
        }
        // A fault inside this handler: no second dump, just go down.
        RestoreDefault(sig);
        ::raise(sig);
        return;
    }
    const pid_t pid = ::getpid();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    Text path(gState.dumpPath, sizeof gState.dumpPath);
    path.Add(gState.directory, gState.directoryLength)
        .Add("crash-")
        .Decimal(now.tv_sec)
        .Add("-")
        .Decimal(pid)
        .Add("-")
        .Decimal(tid)
        .Add(".dmp");
    const bool ok = WriteDump(sig, info, ucontext, pid, tid, now.tv_sec);
    if (gState.callback) {
        gState.callback(gState.context, ok ? 1 : 0, gState.dumpPath);
    }
    // Blocked while this handler runs, the re-raised signal is delivered with
    // its default action as soon as the handler returns.
    RestoreDefault(sig);
    ::raise(sig);
    errno = savedErrno;
}

bool InstallAlternateStack() {
    const std::size_t size = 64 * 1024 + static_cast<std::size_t>(SIGSTKSZ);
    void* memory =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return false;
    }
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = size;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, size);
        return false;
    }
    return true;  // kept for the life of the process, as the handler is
}

}  // namespace

bool InitBreakpad(const char* dumpDirectory, BreakpadCallback callback, std::intptr_t context) {
    if (!dumpDirectory) {
        return false;
    }
    std::size_t length = std::strlen(dumpDirectory);
    const bool addSlash = length == 0 || dumpDirectory[length - 1] != '/';
    if (length + (addSlash ? 1 : 0) >= kPathMax) {
        return false;
    }
    // Block the fatal signals while the state changes, so that a crash now
    // does not find it half written.
    sigset_t fatal, previous;
    sigemptyset(&fatal);
    for (int sig : kSignals) {
        sigaddset(&fatal, sig);
    }
    pthread_sigmask(SIG_BLOCK, &fatal, &previous);
    std::memcpy(gState.directory, dumpDirectory, length);
    if (addSlash) {
        gState.directory[length++] = '/';
    }
    gState.directory[length] = '\0';
    gState.directoryLength = length;
    gState.callback = callback;
    gState.context = context;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    if (gInstalled.exchange(true)) {
        return true;
    }
    // The unwinder loads its library on first use, which must not happen
    // inside the handler.
    void* primer[4];
    ::backtrace(primer, 4);
    InstallAlternateStack();
    struct sigaction action {};
    action.sa_sigaction = Handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int sig : kSignals) {
        ok &= ::sigaction(sig, &action, nullptr) == 0;
    }
    return ok;
}

// The faulting write is the point: the undefined-behaviour sanitizer must let
// it fault rather than stop the process first.
__attribute__((no_sanitize("undefined"))) void Crash() {
    int* target = nullptr;
    // Hides the null from the optimiser, which would otherwise replace the
    // faulting write by a trap instruction (a different signal).
    asm volatile("" : "+r"(target));
    *target = 0xbad;
    __builtin_trap();  // not reached: the write faults
}

}  // namespace orv::engine
