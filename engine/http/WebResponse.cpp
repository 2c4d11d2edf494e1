/*
 * Finds a response header whatever the case of the name asked for, and gives request states their
 * text names.
 */
#include "engine/http/WebResponse.h"

#include <algorithm>
#include <cctype>

#include "engine/http/WebRequestState.h"

namespace orv::engine {

std::string WebResponse::Header(const std::string& name) const {
    std::string key = name;
    // Only the asked name is lowered, so the map's keys must be lower case already. The lambda
    // takes unsigned char because tolower is undefined for negative char values.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = _headers.find(key);
    return it == _headers.end() ? std::string() : it->second;
}

const char* WebRequestStateName(WebRequestState state) {
    switch (state) {
        case WebRequestState::Initial:
            return "Initial";
        case WebRequestState::Queued:
            return "Queued";
        case WebRequestState::Processing:
            return "Processing";
        case WebRequestState::Finished:
            return "Finished";
        case WebRequestState::Error:
            return "Error";
        case WebRequestState::Aborted:
            return "Aborted";
        case WebRequestState::ConnectionTimedOut:
            return "ConnectionTimedOut";
        case WebRequestState::TimedOut:
            return "TimedOut";
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new state lacks a name.
    return "Unknown";
}

}  // namespace orv::engine
