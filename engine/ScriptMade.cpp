/*
 * Tags objects with who made them and keeps, by instance id, the traceback of those a script made.
 * RecordResult filters what a bound call returned and passes the rest to Record, while
 * KeptByFramework claims an untagged object so that Record skips it. SiteOf reads the tag first,
 * then the table.
 */
#include "engine/ScriptMade.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Object.h"
#include "engine/ScriptCallSite.h"
#include "engine/assets/CreatedAssets.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine {

namespace {

struct Made {
    Ref<Object> object;
    std::string site;
};

struct Records {
    std::unordered_map<long long, Made> byId;
    std::size_t sweepAt = 256;
};

Records& TheRecords() {
    static Records records;
    return records;
}

}  // namespace

void ScriptMade::RecordResult(Object* result, long long createdAfter) {
    if (!result || result->Destroyed()) {
        return;
    }
    Object* made = result;
    // A component is recorded through the scene object that carries it, so the checks below look
    // at that object's id and tag.
    if (result->IsA<Component>()) {
        made = static_cast<Component*>(result)->GetSceneObject();
    }
    // An id at or below the mark means the object existed before the call, for example one that a
    // getter returned.
    if (!made || made->GetInstanceID() <= createdAfter || made->_maker != Object::Maker::Unknown) {
        return;
    }
    // A template outside the scenes belongs to its bundle; a loaded asset to
    // its loader. Only objects nothing else owns are the script's to destroy.
    const bool ours = made->IsA<SceneObject>()
                          ? static_cast<SceneObject*>(made)->GetScene() != nullptr
                          : CreatedAssets::Holds(*made);
    if (ours) {
        Record(*made, ScriptCallSite::Describe());
    }
}

void ScriptMade::Record(Object& object, std::string site) {
    if (object._maker != Object::Maker::Unknown) {
        return;
    }
    object._maker = Object::Maker::Script;
    Records& records = TheRecords();
    // Entries of freed objects leave in sweeps, each after the table doubled.
    if (records.byId.size() >= records.sweepAt) {
        std::erase_if(records.byId, [](const auto& entry) { return !entry.second.object; });
        // The next sweep waits for twice the survivors: 300 left gives 600, while 100 left gives
        // the floor of 256.
        records.sweepAt = std::max<std::size_t>(256, records.byId.size() * 2);
    }
    records.byId[object.GetInstanceID()] = Made{&object, std::move(site)};
}

void ScriptMade::KeptByFramework(Object& object) {
    if (object._maker == Object::Maker::Unknown) {
        object._maker = Object::Maker::Framework;
    }
}

const std::string* ScriptMade::SiteOf(const Object& object) {
    if (object._maker != Object::Maker::Script) {
        return nullptr;
    }
    static const std::string unknown;
    const Records& records = TheRecords();
    const auto it = records.byId.find(object.GetInstanceID());
    // A tagged object without an entry gives empty text; null is kept for objects no script made.
    return it == records.byId.end() ? &unknown : &it->second.site;
}

}  // namespace orv::engine
