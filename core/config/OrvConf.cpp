/*
 * Turns the configuration text into the class-wide values that OrvConf's getters return.
 * InitConfig parses the text, stores the root, and then reads it member by member through Reader,
 * which checks each JSON type and answers with an empty optional for a member it cannot use. An
 * empty optional leaves the earlier value standing, so what was set before a read matters as much
 * as the text itself. The network faults come last, from the same stored root.
 */
#include "core/config/OrvConf.h"

#include "engine/json/JsonParse.h"

#include "core/log/OrvLog.h"
#include "engine/net/NetFaults.h"

#ifndef ORV_DEFAULT_VC_URL
#error "ORV_DEFAULT_VC_URL and the other default URLs come from core/CMakeLists.txt"
#endif

namespace orv {

using nlohmann::json;

namespace {

constexpr const char* kTag = "OrvConf";

// A function-local static is built on first use, so the order in which source files are
// initialised does not matter. It also lets the header get by with the forward declaration of
// json.
json& TheData() {
    static json data;
    return data;
}

// One read of one text: the member lookups with their type rules.
class Reader {
public:
    // Both arguments are kept as references, so the root and the source name must outlive the
    // Reader.
    Reader(const json& root, const std::string& source) : _root(root), _source(source) {}

    // The member's text; nothing when absent or not a string.
    std::optional<std::string> Text(const char* key) const {
        auto it = _root.find(key);
        if (it == _root.end()) {
            return std::nullopt;
        }
        // A JSON null is not a string either: "name": null warns and keeps the earlier name.
        if (!it->is_string()) {
            WrongType(key, "a string", *it);
            return std::nullopt;
        }
        return it->get<std::string>();
    }

    std::optional<bool> Bool(const char* key) const {
        auto it = _root.find(key);
        if (it == _root.end()) {
            return std::nullopt;
        }
        // Only true and false pass; 1 or "true" gets the warning.
        if (!it->is_boolean()) {
            WrongType(key, "a boolean", *it);
            return std::nullopt;
        }
        return it->get<bool>();
    }

    // The string elements, in order; nothing when absent or not an array.
    std::optional<std::vector<std::string>> Strings(const char* key) const {
        auto it = _root.find(key);
        if (it == _root.end()) {
            return std::nullopt;
        }
        if (!it->is_array()) {
            WrongType(key, "an array", *it);
            return std::nullopt;
        }
        std::vector<std::string> values;
        values.reserve(it->size());
        // Bad elements are dropped one by one: ["a", 1, "b"] warns once and yields "a", "b". An
        // empty array yields an empty list, not an absent one, so it replaces an earlier value.
        for (const auto& element : *it) {
            if (element.is_string()) {
                values.push_back(element.get<std::string>());
            } else {
                WrongType(key, "an array of strings", element);
            }
        }
        return values;
    }

    std::optional<OrvConf::NameSet> Set(const char* key) const {
        auto values = Strings(key);
        if (!values) {
            return std::nullopt;
        }
        // Duplicates collapse here and the file's order is lost; Strings keeps both.
        return OrvConf::NameSet(values->begin(), values->end());
    }

    std::optional<std::map<std::string, std::string>> Map(const char* key) const {
        auto it = _root.find(key);
        if (it == _root.end()) {
            return std::nullopt;
        }
        if (!it->is_object()) {
            WrongType(key, "an object", *it);
            return std::nullopt;
        }
        std::map<std::string, std::string> values;
        // Filters like Strings: {"a": "x", "b": 2} warns about the number and keeps only "a".
        for (const auto& [name, value] : it->items()) {
            if (value.is_string()) {
                values[name] = value.get<std::string>();
            } else {
                WrongType(key, "an object of strings", value);
            }
        }
        return values;
    }

private:
    void WrongType(const char* key, const char* expected, const json& found) const {
        OrvLog::Warning(kTag, "{0}: \"{1}\" should be {2}, found {3}; ignored", _source, key,
                        expected, found.type_name());
    }

    const json& _root;
    const std::string& _source;
};

}  // namespace

// The static URL members in the header are initialised by calling these five functions, possibly
// before main, so they must depend on nothing but compile-time literals.
std::string OrvConf::DefaultVersionCheckUrl() {
    return ORV_DEFAULT_VC_URL;
}
std::string OrvConf::DefaultCdnUrl() {
    return ORV_DEFAULT_CDN_URL;
}
std::string OrvConf::DefaultAvatarUrl() {
    return ORV_DEFAULT_AVATAR_URL;
}
std::string OrvConf::DefaultChatResUrl() {
    return ORV_DEFAULT_CHAT_RES_URL;
}
std::string OrvConf::DefaultUploadUrl() {
    return ORV_DEFAULT_UPLOAD_URL;
}

namespace {

// "net_faults": the network faults of development builds (NetFaults).
void ApplyNetFaults(const json& root, const std::string& sourceName) {
    // Every start reads them again: without the key the network is left
    // alone.
    engine::NetFaults faults;
    auto it = root.find("net_faults");
    if (it != root.end()) {
        std::string error;
        // Parse takes text, so the member is written back to JSON first. A value that is not an
        // object therefore goes through the same error path.
        if (!engine::NetFaults::Parse(it->dump(), faults, error)) {
            OrvLog::Error(kTag, "{0}: \"net_faults\": {1}; no faults are applied", sourceName,
                          error);
            // Discards whatever the failed Parse may have stored before it gave up.
            faults = {};
        } else if (!engine::NetFaults::BuiltIn()) {
            OrvLog::Warning(kTag, "{0}: \"net_faults\" is ignored: this build has no fault layer",
                            sourceName);
        }
    }
    // Runs on every path, so faults from an earlier read end when the key is gone or bad.
    engine::NetFaults::SetDefault(faults);
}

}  // namespace

const json& OrvConf::Data() {
    return TheData();
}

void OrvConf::InitConfig(const std::string& text, const std::string& sourceName) {
    std::string error;
    auto parsed = engine::json::ParseBounded(text, error);
    if (!parsed) {
        OrvLog::Error(kTag, "{0}: {1}", sourceName, error);
        return;
    }
    // The new root stays local until its type is checked; the stored one is still untouched if the
    // next test returns.
    json root = std::move(*parsed);
    if (!root.is_object()) {
        OrvLog::Error(kTag, "{0}: the root is {1}, not an object", sourceName, root.type_name());
        return;
    }
    // A file that cannot be read keeps every earlier value; a good one starts
    // the URLs from their defaults.
    _versionCheckUrl = DefaultVersionCheckUrl();
    _cdnUrl = DefaultCdnUrl();
    _avatarUrl = DefaultAvatarUrl();
    _chatResUrl = DefaultChatResUrl();
    _uploadUrl = DefaultUploadUrl();
    // Must come before the Reader, which refers to the stored root; `root` is empty of use after
    // the move.
    TheData() = std::move(root);
    const Reader read(TheData(), sourceName);

    // The condition tests presence, not content: "name": "" replaces an earlier name with an empty
    // one.
    if (auto v = read.Text("name"))
        _name = std::move(*v);
    if (auto v = read.Set("ab_dirs"))
        _abDirs = std::move(v);
    if (auto v = read.Set("cache_abs"))
        _cacheABs = std::move(v);
    if (auto v = read.Strings("preload_abs"))
        _preloadABs = std::move(v);
    // The optional itself is tested, so "test": false does switch the flag off, while an absent
    // key leaves it alone.
    if (auto v = read.Bool("test"))
        _isTest = *v;
    // Unlike "test", this flag never carries over from an earlier read.
    _isUwa = read.Bool("uwa").value_or(false);
    if (auto v = read.Text("vc_url"))
        _versionCheckUrl = std::move(*v);
    if (auto v = read.Text("cdn_url"))
        _cdnUrl = std::move(*v);
    if (auto v = read.Text("avatar_url"))
        _avatarUrl = std::move(*v);
    if (auto v = read.Text("chat_res_url"))
        _chatResUrl = std::move(*v);
    if (auto v = read.Text("upload_url"))
        _uploadUrl = std::move(*v);
    if (auto v = read.Set("support_langs"))
        _supportLangs = std::move(v);
    if (auto v = read.Map("special_langs"))
        _specialLangs = std::move(v);
    if (auto v = read.Text("version"))
        _version = std::move(*v);
    ApplyNetFaults(TheData(), sourceName);
}

// The empty check lets a caller pass on a URL it may not have received without losing the current
// one.
void OrvConf::SetCdnUrl(const std::string& url) {
    if (!url.empty()) {
        _cdnUrl = url;
    }
}

void OrvConf::Clear() {
    // A default json is null, so Data() is again what it was before the first read.
    TheData() = json();
    _name.clear();
    _abDirs.reset();
    _cacheABs.reset();
    _preloadABs.reset();
    _isTest = false;
    _isUwa = false;
    _versionCheckUrl = DefaultVersionCheckUrl();
    _cdnUrl = DefaultCdnUrl();
    _avatarUrl = DefaultAvatarUrl();
    _chatResUrl = DefaultChatResUrl();
    _uploadUrl = DefaultUploadUrl();
    _supportLangs.reset();
    _specialLangs.reset();
    _version.clear();
}

}  // namespace orv
