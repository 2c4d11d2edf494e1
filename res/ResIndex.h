#pragma once
// The resource index, version.json: {"resources": [entry, ...]} listing every
// resource of a release. The one reader of its entries and of the
// lazy-download records made from them.
//
// A lazy record is a preference-store string under the kind's prefix followed
// by the entry's "path"; its value is the entry's JSON text (every member, in
// order) with a member "version" added, the app version that wrote it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct ResIndexEntry {
    std::string path;  // resource path (for bundles: the bundle path)
    std::string md5;   // hexadecimal; compare without regard to case
    int type = 0;      // download kind: 2 Lua, 3 LZ4, 4 web, else none
    std::int32_t size = 0;
    std::string res;   // name on the content server, without the digest
    std::string json;  // the entry object as JSON text, all members in order
};

class ResIndex {
public:
    static constexpr int TypeLua = 2;
    static constexpr int TypeLz4 = 3;
    static constexpr int TypeWeb = 4;

    // The entries of an index text. Nothing for a text that is not an index
    // (one error line naming `sourceName` and the parse position). An entry
    // without a string "path", with a member of the wrong type, or with a
    // path that would leave the resource root (absolute, "..") is skipped
    // with an error line; the others are kept in order.
    static std::optional<std::vector<ResIndexEntry>> Parse(const std::string& text,
                                                           const std::string& sourceName);

    // The lazy-record key prefix of a download kind; empty when the kind
    // makes no record.
    static std::string LazyPrefix(int type);
    // Prefix + path; empty when the entry's kind makes no record.
    static std::string LazyRecordKey(const ResIndexEntry& entry);
    // The entry's JSON text with "version" set to `version`.
    static std::string LazyRecordValue(const ResIndexEntry& entry, const std::string& version);
    // The entry of a lazy record's value, and the version it was written for.
    static std::optional<ResIndexEntry> ParseLazyRecord(const std::string& value,
                                                        std::string* version = nullptr);

    // Where the content server has the file: cdnUrl + res + "." + md5.
    static std::string DownloadUrl(const std::string& cdnUrl, const ResIndexEntry& entry);
};

}  // namespace orv
