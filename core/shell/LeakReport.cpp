/*
 * Finds what is still alive and may have been left behind, and logs it by kind. Report calls
 * Gather, which runs one function per kind over a fresh Kind; the functions append text lines for
 * what they find, and a kind whose count ends at zero is dropped. Report then logs a warning per
 * kind, sends the lines to the log file and adds the sum to the running total. The functions read
 * live state, so a report at a restart has to come before the teardown, where RestartApp puts it.
 */
#include "core/shell/LeakReport.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "core/log/OrvLog.h"
#include "engine/Format.h"
#include "engine/ScriptMade.h"
#include "engine/assets/CreatedAssets.h"
#include "engine/http/WebRequest.h"
#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "net/SocketConnection.h"
#include "res/loader/AbstractLoader.h"
#include "res/loader/AssetBundleManifestLoader.h"
#include "scripting/LuaManager.h"

namespace orv {

namespace {

// A loader's references held by other loaders' dependency records (an asset
// loader parked with its bundle) go with those loaders, not the game.
using DependencyKey = std::tuple<const engine::Type*, std::string, const engine::Type*>;

// Only a successful dependency counts as holding a reference. The key's order (loader class, URL,
// asset type) must match the one Loaders uses for its lookup, or no hold would be found.
void CountDependency(std::map<DependencyKey, int>& held, const orv::Dependency& dependency) {
    if (dependency.IsSuccess) {
        ++held[{dependency.Type, dependency.Url, dependency.Type2}];
    }
}

// "\n    made at a.lua:3\n            b.lua:9" under a detail line.
void AppendSite(std::string& line, const char* label, const std::string& site) {
    if (site.empty()) {
        return;
    }
    // Later lines of a site align under its first: four spaces, the label and one more space. For
    // "made at", 7 characters long, that is 4 + 7 + 1 = 12.
    const std::string indent(4 + std::string(label).size() + 1, ' ');
    line += "\n    ";
    line += label;
    line += ' ';
    for (char c : site) {
        line += c;
        if (c == '\n') {
            line += indent;
        }
    }
}

// Only references scripts took for themselves are counted (one record
// each): those the framework keeps, through a holder or a cache, are not
// the script's to give back.
void Loaders(LeakReport::Kind& kind) {
    // Two passes are needed: a loader may be visited before the loaders that depend on it, so all
    // holds are counted before any reference is judged.
    std::map<DependencyKey, int> held;
    AbstractLoader::ForEachLoader([&held](AbstractLoader& loader) {
        if (loader.IsDisposed()) {
            return;
        }
        if (loader.GetDependency()) {
            CountDependency(held, *loader.GetDependency());
        }
        for (const orv::Dependency& dependency : loader.Dependencies()) {
            CountDependency(held, dependency);
        }
    });
    AbstractLoader::ForEachLoader([&kind, &held](AbstractLoader& loader) {
        // The manifest is the resource system's own for the whole session.
        if (loader.IsDisposed() || loader.IsA(AssetBundleManifestLoader::StaticType())) {
            return;
        }
        const auto it = held.find({&loader.GetType(), loader.Url(), loader.Type()});
        const std::vector<std::string>& sites = loader.AcquiredBy();
        // References held by other loaders are taken off, and the rest is capped by the number of
        // recorded sites. With 3 sites, a RefCount of 4 and 2 holds, min(3, 4 - 2) gives 2.
        const int count = std::min(static_cast<int>(sites.size()),
                                   loader.RefCount() - (it == held.end() ? 0 : it->second));
        if (count <= 0) {
            return;
        }
        std::string line =
            Format("{0} ({1}, {2}) count {3}", loader.Url(),
                   loader.Type() ? loader.Type()->Name() : "?", loader.GetType().Name(), count);
        // Only the last `count` sites are listed, so the lines agree with the count: with 3 sites
        // and a count of 2, i takes 1 and 2. The cap above keeps this unsigned subtraction from
        // wrapping.
        for (std::size_t i = sites.size() - static_cast<std::size_t>(count); i < sites.size();
             ++i) {
            AppendSite(line, "taken at", sites[i]);
        }
        kind.details.push_back(std::move(line));
    });
}

// An object's script-made children go with it: only the topmost is told.
void WalkScriptMade(engine::Transform& transform, LeakReport::Kind& kind) {
    engine::SceneObject* object = transform.GetSceneObject();
    // A destroyed object is not reported itself, but the walk still goes on into its children.
    if (object && object->ScriptMade() && !object->Destroyed()) {
        std::string line =
            Format("\"{0}\" (instance {1})", object->Name(), object->GetInstanceID());
        // The dereference relies on ScriptMade() being true only for objects that have a recorded
        // site.
        AppendSite(line, "made at", *engine::ScriptMade::SiteOf(*object));
        kind.details.push_back(std::move(line));
        return;
    }
    for (int i = 0; i < transform.ChildCount(); ++i) {
        if (engine::Transform* child = transform.GetChild(i)) {
            WalkScriptMade(*child, kind);
        }
    }
}

// Without a current player there are no scenes to walk, so the kind stays empty and Gather leaves
// it out.
void SceneObjects(LeakReport::Kind& kind) {
    engine::Player* player = engine::Player::Current();
    if (!player) {
        return;
    }
    for (engine::Scene* scene : player->AllScenes()) {
        for (engine::SceneObject* root : scene->GetRootSceneObjects()) {
            WalkScriptMade(*root->GetTransform(), kind);
        }
    }
}

// Materials, textures, meshes and the like made at run time stay until
// destroyed, restarts included.
void Assets(LeakReport::Kind& kind) {
    engine::CreatedAssets::ForEach([&kind](engine::Object& asset) {
        // An asset without a recorded site is passed over.
        if (const std::string* site = engine::ScriptMade::SiteOf(asset)) {
            std::string line = Format("\"{0}\" ({1}, instance {2})", asset.Name(),
                                      asset.GetType().Name(), asset.GetInstanceID());
            AppendSite(line, "made at", *site);
            kind.details.push_back(std::move(line));
        }
    });
}

void Sockets(LeakReport::Kind& kind) {
    for (const SocketConnection* socket : SocketConnection::Live()) {
        kind.details.push_back(Format("{0}:{1}{2}", socket->Host(), socket->Port(),
                                      socket->IsSocketConnected() ? " (connected)" : ""));
    }
}

// Gather calls this once with false and once with true, so a request in flight lands in exactly
// one of the two kinds.
void Requests(LeakReport::Kind& kind, bool downloads) {
    for (const engine::WebRequest* request : engine::WebRequest::InFlight()) {
        if (request->IsDownload() == downloads) {
            kind.details.push_back(request->Url());
        }
    }
}

void LuaReferences(LeakReport::Kind& kind) {
    const bind::LuaState* state =
        LuaManager::Instance ? LuaManager::Instance->GetLuaState() : nullptr;
    const bind::StateCore* core = state ? state->CorePtr() : nullptr;
    if (core && core->HeldRefs() > 0) {
        // One line stands for all the references, so the count is set here. With 12 held it stays
        // 12, where Gather would otherwise take the number of lines, 1.
        kind.count = core->HeldRefs();
        kind.details.push_back(Format("{0} values of the live state", core->HeldRefs()));
    }
}

}  // namespace

std::vector<LeakReport::Kind> LeakReport::Gather() {
    // The order of this table is the order of the kinds in the result, and so of the warnings in
    // the log.
    const std::pair<const char*, std::function<void(Kind&)>> sources[] = {
        {"loaders", Loaders},
        {"scene objects made by scripts", SceneObjects},
        {"assets made by scripts", Assets},
        {"socket connections", Sockets},
        {"HTTP requests in flight", [](Kind& kind) { Requests(kind, false); }},
        {"downloads in flight", [](Kind& kind) { Requests(kind, true); }},
        {"Lua references held by the framework", LuaReferences},
    };
    std::vector<Kind> kinds;
    for (const auto& [name, gather] : sources) {
        Kind kind{name, 0, {}};
        gather(kind);
        // Kinds that set no count of their own get one per detail line.
        if (kind.count == 0) {
            kind.count = static_cast<long>(kind.details.size());
        }
        if (kind.count > 0) {
            kinds.push_back(std::move(kind));
        }
    }
    return kinds;
}

long LeakReport::Report(const std::string& when) {
    long reported = 0;
    for (const Kind& kind : Gather()) {
        // The sum counts things, not kinds: 3 loaders and 12 Lua references make 15.
        reported += kind.count;
        OrvLog::Warning("Leaks", "at {0}: {1} {2} still alive (details in the log file)", when,
                        kind.count, kind.name);
        std::string details = Format("at {0}, {1}:", when, kind.name);
        for (const std::string& line : kind.details) {
            details += "\n  " + line;
        }
        OrvLog::FileOnly("Leaks", details);
    }
    _total += reported;
    return reported;
}

}  // namespace orv
