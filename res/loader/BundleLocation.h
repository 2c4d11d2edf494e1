#pragma once
// Where the engine opens a bundle or other resource file, and the web record
// of a bundle that is downloaded when first needed.

#include <cstdint>
#include <optional>
#include <string>

namespace orv {

namespace engine {
class Behaviour;
}

// The data copy as a plain path, else the package copy as a "jar:" URL;
// nothing when neither exists.
std::optional<std::string> BundleLocation(const std::string& url);

// The parts of a bundle's web record ("__lazy_web_download__" + url).
struct WebRecord {
    std::string key;
    std::string res;
    std::string md5;
    // CdnUrl + res + "." + md5.
    std::string address;
    // Where the download is stored: the data resource root + url.
    std::string filePath;
    // The file's size from the index; 0 when the record has none usable.
    std::int64_t size = 0;
    // The record lacks "res" or "md5" (or is no JSON object): the bundle is
    // neither downloaded unverified nor loaded from a stale copy.
    bool refused = false;
};
// The record when the preference store has one for the url. A record without
// a usable "res" or "md5" is logged and comes back refused.
std::optional<WebRecord> FindWebRecord(const std::string& url, const std::string& tag);

// The resource module component, when it can run routines; null (with an
// error line under tag) otherwise.
engine::Behaviour* LoaderRoutineHost(const std::string& tag);

}  // namespace orv
