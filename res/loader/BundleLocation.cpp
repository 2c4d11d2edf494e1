/*
 * Turns a resource url into the place the engine opens it from, and reads the stored record that
 * describes a bundle's download. A missing record gives nothing, while a damaged one comes back
 * marked refused, so callers can tell the two cases apart.
 */
#include "res/loader/BundleLocation.h"

#include <algorithm>

#include "engine/json/JsonParse.h"

#include "core/OrvDef.h"
#include "core/config/OrvConf.h"
#include "core/log/OrvLog.h"
#include "engine/PreferenceStore.h"
#include "res/ResModule.h"

namespace orv {

std::optional<std::string> BundleLocation(const std::string& url) {
    auto info = ResModule::GetResInfo(url, false, false);
    if (!info || info->PathType == PathType::Invalid) {
        return std::nullopt;
    }
    if (info->PathType == PathType::InApp) {
        return "jar:" + OrvDef::GetFileProtocol() + info->Url;
    }
    return info->Url;
}

std::optional<WebRecord> FindWebRecord(const std::string& url, const std::string& tag) {
    WebRecord record;
    record.key = OrvDef::LazyWebDownloadPrefix + url;
    if (!engine::PreferenceStore::HasKey(record.key)) {
        return std::nullopt;
    }
    std::string error;
    // Text that does not parse becomes a null JSON value, which then fails both member checks
    // below and is refused like an incomplete record.
    auto json = engine::json::ParseBounded(engine::PreferenceStore::GetString(record.key), error)
                    .value_or(nlohmann::json());
    // Missing, non-string and empty members are treated alike: each is logged, marks the whole
    // record refused and reads as an empty string.
    auto text = [&](const char* member) {
        if (json.is_object() && json.contains(member) && json[member].is_string() &&
            !json[member].get<std::string>().empty()) {
            return json[member].get<std::string>();
        }
        OrvLog::Error(tag, "web record of {0} has no \"{1}\"", url, member);
        record.refused = true;
        return std::string();
    };
    record.res = text("res");
    // Without a digest the download could not be verified: it is refused.
    record.md5 = text("md5");
    // With res "ui/a" and md5 "12ab" this is the CDN url followed by "ui/a.12ab". It is built for
    // a refused record too, so check refused before using it.
    record.address = OrvConf::CdnUrl() + record.res + "." + record.md5;
    record.filePath = OrvDef::DataResPathNoFileProtocol() + url;
    if (json.is_object() && json.contains("size") && json["size"].is_number_integer()) {
        // A negative size is clamped, so -5 is stored as 0, the same as no usable size.
        record.size = std::max<std::int64_t>(0, json["size"].get<std::int64_t>());
    }
    return record;
}

}  // namespace orv
