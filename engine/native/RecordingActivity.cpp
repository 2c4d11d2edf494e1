/*
 * Records each call before handing it to the subclass's Answer, so the log follows call order even
 * when an answer makes further calls. The log and Answer see different arguments: masked copies in
 * one, the originals in the other.
 */
#include "engine/native/RecordingActivity.h"

namespace orv::engine {

std::string NativeCall::Text() const {
    std::string text = method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        text += (i ? ", " : "") + NativeValueText(args[i]);
    }
    return text + ")";
}

NativeValue RecordingActivity::Invoke(const std::string& method,
                                      const std::vector<NativeValue>& args) {
    // Masking works on this copy, so the caller's arguments stay unchanged.
    NativeCall call{method, args};
    for (NativeValue& arg : call.args) {
        if (std::holds_alternative<NativeSecret>(arg)) {
            arg = std::string(kMaskedSecret);
        }
    }
    _calls.push_back(std::move(call));
    // Each call adds one entry, so dropping one oldest entry is enough to hold the limit.
    if (_limit > 0 && _calls.size() > _limit) {
        _calls.pop_front();
    }
    return Answer(method, args);
}

std::vector<NativeCall> RecordingActivity::CallsOf(const std::string& method) const {
    std::vector<NativeCall> out;
    for (const NativeCall& call : _calls) {
        if (call.method == method) {
            out.push_back(call);
        }
    }
    return out;
}

std::vector<std::string> RecordingActivity::Methods() const {
    std::vector<std::string> out;
    out.reserve(_calls.size());
    for (const NativeCall& call : _calls) {
        out.push_back(call.method);
    }
    return out;
}

}  // namespace orv::engine
