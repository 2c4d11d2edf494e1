#include "core/log/StackTrace.h"

#include <cxxabi.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace orv {

namespace {

std::string Demangle(const char* name) {
    if (!name) {
        return {};
    }
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

// The name of a function's DIE: its linkage name, demangled, when there is one
// (it carries the namespace and class), else its plain name.
std::string FunctionName(Dwarf_Die* die) {
    Dwarf_Attribute attribute;
    if (dwarf_attr_integrate(die, DW_AT_linkage_name, &attribute)) {
        if (const char* linkage = dwarf_formstring(&attribute)) {
            return Demangle(linkage);
        }
    }
    const char* name = dwarf_diename(die);
    return name ? name : "";
}

// Source locations of code addresses in this process, from its debug
// information through libdw. Loading that information is the slow part, and
// error logs repeat their call sites, so each address is resolved once.
// Not thread-safe by itself.
class Resolver {
public:
    Resolver() : _callbacks{}, _dwfl(nullptr, &dwfl_end) {
        _callbacks.find_elf = dwfl_linux_proc_find_elf;
        _callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
        _dwfl.reset(dwfl_begin(&_callbacks));
        Report();
    }

    // The frames of one return address: the function it is in, preceded by
    // each function inlined there, innermost first.
    const std::vector<StackFrame>& Resolve(std::uintptr_t address) {
        auto found = _cache.find(address);
        if (found != _cache.end()) {
            return found->second;
        }
        return _cache.emplace(address, Lookup(address)).first->second;
    }

private:
    void Report() {
        if (!_dwfl) {
            return;
        }
        dwfl_report_begin(_dwfl.get());
        dwfl_linux_proc_report(_dwfl.get(), getpid());
        dwfl_report_end(_dwfl.get(), nullptr, nullptr);
    }

    std::vector<StackFrame> Lookup(std::uintptr_t address) {
        std::vector<StackFrame> frames;
        if (!_dwfl) {
            return {{"", 0, ""}};
        }
        Dwfl_Module* module = dwfl_addrmodule(_dwfl.get(), address);
        if (!module) {
            Report();  // a library loaded since
            module = dwfl_addrmodule(_dwfl.get(), address);
        }
        if (!module) {
            return {{"", 0, ""}};
        }
        const std::string symbol = Demangle(dwfl_module_addrname(module, address));
        Dwarf_Addr bias = 0;
        Dwarf_Die* unit = dwfl_module_addrdie(module, address, &bias);
        if (!unit) {
            return {{"", 0, symbol}};
        }
        StackFrame frame;
        if (Dwarf_Line* line = dwarf_getsrc_die(unit, address - bias)) {
            const char* file = dwarf_linesrc(line, nullptr, nullptr);
            frame.file = file ? file : "";
            dwarf_lineno(line, &frame.line);
        }
        Dwarf_Files* files = nullptr;
        std::size_t fileCount = 0;
        dwarf_getsrcfiles(unit, &files, &fileCount);

        Dwarf_Die* scopes = nullptr;
        int scopeCount = dwarf_getscopes(unit, address - bias, &scopes);
        for (int i = 0; i < scopeCount; ++i) {
            Dwarf_Die* scope = &scopes[i];
            const int tag = dwarf_tag(scope);
            if (tag == DW_TAG_subprogram) {
                frame.method = symbol.empty() ? FunctionName(scope) : symbol;
                frames.push_back(frame);
                break;
            }
            if (tag != DW_TAG_inlined_subroutine) {
                continue;  // a lexical block
            }
            frame.method = FunctionName(scope);
            frames.push_back(frame);
            // The next frame out is at the place this one was inlined.
            Dwarf_Attribute attribute;
            Dwarf_Word callFile = 0;
            Dwarf_Word callLine = 0;
            dwarf_formudata(dwarf_attr(scope, DW_AT_call_file, &attribute), &callFile);
            dwarf_formudata(dwarf_attr(scope, DW_AT_call_line, &attribute), &callLine);
            const char* file = files && callFile < fileCount
                                   ? dwarf_filesrc(files, callFile, nullptr, nullptr)
                                   : nullptr;
            frame.file = file ? file : "";
            frame.line = static_cast<int>(callLine);
            // The scopes after an inlined call are those of its abstract
            // definition; the function it was inlined into is found from the
            // concrete instance's own parents (the first entry is itself).
            Dwarf_Die* outer = nullptr;
            const int outerCount = dwarf_getscopes_die(scope, &outer);
            std::free(scopes);
            scopes = outer;
            scopeCount = outerCount;
            i = 0;
        }
        std::free(scopes);
        if (frames.empty()) {
            frame.method = symbol;
            frames.push_back(frame);
        }
        return frames;
    }

    Dwfl_Callbacks _callbacks;
    std::unique_ptr<Dwfl, decltype(&dwfl_end)> _dwfl;
    std::unordered_map<std::uintptr_t, std::vector<StackFrame>> _cache;
};

std::mutex gResolverMutex;

Resolver& TheResolver() {
    static Resolver resolver;
    return resolver;
}

}  // namespace

[[gnu::noinline]] std::vector<StackFrame> StackTrace::Capture(std::size_t maxFrames) {
    // Room for the frames above our caller: this function, and under the
    // sanitizers their interceptor of backtrace.
    constexpr std::size_t kOwnFrames = 4;
    std::vector<void*> addresses(maxFrames + kOwnFrames);
    const int count = backtrace(addresses.data(), static_cast<int>(addresses.size()));
    // The caller's frame is found by its return address, not by a count of
    // the entries above it, which depends on the build.
    void* const caller = __builtin_return_address(0);
    int start = 1;
    for (int i = 0; i < count && i < static_cast<int>(kOwnFrames); ++i) {
        if (addresses[i] == caller) {
            start = i;
            break;
        }
    }
    std::vector<StackFrame> frames;
    std::lock_guard lock(gResolverMutex);
    // Return addresses point after the call, so one byte back is inside the
    // calling line.
    for (int i = start; i < count && frames.size() < maxFrames; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(addresses[i]) - 1;
        const auto& resolved = TheResolver().Resolve(address);
        frames.insert(frames.end(), resolved.begin(), resolved.end());
    }
    if (frames.size() > maxFrames) {
        frames.resize(maxFrames);
    }
    return frames;
}

std::string StackTrace::Text(const std::vector<StackFrame>& frames, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < frames.size(); ++i) {
        const auto& f = frames[i];
        text += f.method.empty() ? "??" : f.method;
        if (!f.file.empty()) {
            text += " (at " + f.file + ":" + std::to_string(f.line) + ")";
        }
        text += '\n';
    }
    return text;
}

}  // namespace orv
