#pragma once
// The state of one template build that field readers need: the local ids
// of the objects and components made so far. Internal to the template code.

#include <unordered_map>

#include "engine/Object.h"

namespace orv::engine {

class TemplateBuild {
public:
    // False when the id is taken.
    bool AddId(long long id, Object* object) { return _ids.emplace(id, object).second; }
    Object* FindId(long long id) const {
        auto it = _ids.find(id);
        return it == _ids.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<long long, Object*> _ids;
};

}  // namespace orv::engine
