#include "core/log/StackTrace.h"

#include <execinfo.h>

#include <cstdint>
#include <mutex>

#define BACKWARD_HAS_DW 1
#include <backward.hpp>

namespace orv {

namespace {

// Loading the process's debug information is the slow part; one resolver
// keeps it for the life of the process. It is not thread-safe by itself.
std::mutex gResolverMutex;

backward::TraceResolver& Resolver() {
    static backward::TraceResolver resolver;
    return resolver;
}

void AddFrames(const backward::ResolvedTrace& trace, std::vector<StackFrame>& out) {
    std::string outer =
        !trace.object_function.empty() ? trace.object_function : trace.source.function;
    if (trace.inliners.empty()) {
        out.push_back({trace.source.filename, static_cast<int>(trace.source.line), outer});
        return;
    }
    // The innermost inlined call holds the address's own line; each inliner
    // record gives the place its function was called from, in the next one out.
    const auto& inl = trace.inliners;
    out.push_back({trace.source.filename, static_cast<int>(trace.source.line), inl[0].function});
    for (std::size_t i = 1; i < inl.size(); ++i) {
        out.push_back({inl[i - 1].filename, static_cast<int>(inl[i - 1].line), inl[i].function});
    }
    out.push_back({inl.back().filename, static_cast<int>(inl.back().line), outer});
}

}  // namespace

[[gnu::noinline]] std::vector<StackFrame> StackTrace::Capture(std::size_t maxFrames) {
    std::vector<void*> addresses(maxFrames + 1);
    const int count = backtrace(addresses.data(), static_cast<int>(addresses.size()));
    std::vector<StackFrame> frames;
    std::lock_guard lock(gResolverMutex);
    // Entry 0 is this function. Return addresses point after the call, so one
    // byte back is inside the calling line.
    for (int i = 1; i < count && frames.size() < maxFrames; ++i) {
        auto address = reinterpret_cast<std::uintptr_t>(addresses[i]) - 1;
        backward::ResolvedTrace trace(backward::Trace(reinterpret_cast<void*>(address), i));
        AddFrames(Resolver().resolve(trace), frames);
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
