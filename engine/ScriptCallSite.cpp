/*
 * Turns the current script call into traceback text through the installed describer; the
 * terminator written first leaves empty text when none runs.
 */
#include "engine/ScriptCallSite.h"

namespace orv::engine {

void ScriptCallSite::DescribeInto(int levels, char* out, std::size_t size) {
    if (size == 0) {
        return;
    }
    out[0] = '\0';
    if (_state && _describer) {
        _describer(_state, levels, out, size);
    }
}

std::string ScriptCallSite::Describe(int levels) {
    if (!_state) {
        return {};
    }
    char text[512];
    DescribeInto(levels, text, sizeof text);
    return text;
}

}  // namespace orv::engine
