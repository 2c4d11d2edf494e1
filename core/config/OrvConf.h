#pragma once
// The engine configuration read from "config.json" at every start and
// restart: packed bundle folders, cached and preloaded bundles, service base
// URLs, languages and two flags. Class-wide; main thread only.
//
// Values persist between reads: a key absent from the next file keeps its
// earlier value, except the five URLs (reset to the build's defaults at the
// start of every read) and IsUwa (false when absent). The sets, the array and
// the map stay absent until a file that has them is read.
//
// A text that is not a JSON object (a missing file reads as "", a document
// nested too deeply or with a number out of range fails to parse) logs one
// error naming the file and changes nothing: every earlier value, the URLs
// and Data too, stays. A key of the wrong JSON type, or an array element that
// is not a string, logs a warning and counts as absent.
//
// "net_faults" (an object, NetFaults' keys) sets the network faults of
// development builds at every read; without it no faults are applied, and a
// bad one logs an error and applies none.

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orv {

class OrvConf {
public:
    using NameSet = std::set<std::string>;

    // `sourceName` names the text in error lines.
    static void InitConfig(const std::string& text, const std::string& sourceName = "config.json");

    // Replaces CdnUrl unless `url` is empty.
    static void SetCdnUrl(const std::string& url);

    // The five built-in defaults, settings of the build.
    static std::string DefaultVersionCheckUrl();
    static std::string DefaultCdnUrl();
    static std::string DefaultAvatarUrl();
    static std::string DefaultChatResUrl();
    static std::string DefaultUploadUrl();

    // The parsed root of the last well-formed file (null before the first).
    static const nlohmann::json& Data();

    static const std::string& Name() { return _name; }
    static const std::optional<NameSet>& ABDirs() { return _abDirs; }
    static const std::optional<NameSet>& CacheABs() { return _cacheABs; }
    static const std::optional<std::vector<std::string>>& PreloadABs() { return _preloadABs; }
    static bool IsTest() { return _isTest; }
    static bool IsUwa() { return _isUwa; }
    static const std::string& VersionCheckUrl() { return _versionCheckUrl; }
    static const std::string& CdnUrl() { return _cdnUrl; }
    static const std::string& AvatarUrl() { return _avatarUrl; }
    static const std::string& ChatResUrl() { return _chatResUrl; }
    static const std::string& UploadUrl() { return _uploadUrl; }
    static const std::optional<NameSet>& SupportLangs() { return _supportLangs; }
    static const std::optional<std::map<std::string, std::string>>& SpecialLangs() {
        return _specialLangs;
    }
    static const std::string& Version() { return _version; }

    // Setters for InitConfig (and tests that need a given configuration).
    static void SetName(std::string value) { _name = std::move(value); }
    static void SetABDirs(std::optional<NameSet> value) { _abDirs = std::move(value); }
    static void SetCacheABs(std::optional<NameSet> value) { _cacheABs = std::move(value); }
    static void SetPreloadABs(std::optional<std::vector<std::string>> value) {
        _preloadABs = std::move(value);
    }
    static void SetIsTest(bool value) { _isTest = value; }
    static void SetIsUwa(bool value) { _isUwa = value; }
    static void SetVersionCheckUrl(std::string value) { _versionCheckUrl = std::move(value); }
    static void SetAvatarUrl(std::string value) { _avatarUrl = std::move(value); }
    static void SetChatResUrl(std::string value) { _chatResUrl = std::move(value); }
    static void SetUploadUrl(std::string value) { _uploadUrl = std::move(value); }
    static void SetSupportLangs(std::optional<NameSet> value) { _supportLangs = std::move(value); }
    static void SetSpecialLangs(std::optional<std::map<std::string, std::string>> value) {
        _specialLangs = std::move(value);
    }
    static void SetVersion(std::string value) { _version = std::move(value); }

    // Back to the state before any read (tests).
    static void Clear();

private:
    static inline std::string _name;
    static inline std::optional<NameSet> _abDirs;
    static inline std::optional<NameSet> _cacheABs;
    static inline std::optional<std::vector<std::string>> _preloadABs;
    static inline bool _isTest = false;
    static inline bool _isUwa = false;
    static inline std::string _versionCheckUrl = DefaultVersionCheckUrl();
    static inline std::string _cdnUrl = DefaultCdnUrl();
    static inline std::string _avatarUrl = DefaultAvatarUrl();
    static inline std::string _chatResUrl = DefaultChatResUrl();
    static inline std::string _uploadUrl = DefaultUploadUrl();
    static inline std::optional<NameSet> _supportLangs;
    static inline std::optional<std::map<std::string, std::string>> _specialLangs;
    static inline std::string _version;
};

}  // namespace orv
