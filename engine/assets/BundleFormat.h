#pragma once
// The asset bundle file (".bytes"), little-endian:
//   "ORVB", u32 format version, u32 entry count,
//   per entry: u16 name length, name (lower case), u16 type length, type name,
//              u64 offset, u64 size (offsets from the start of the file),
//   then the blobs.
// The reader trusts nothing: every length, offset and size is checked against
// the data before use, so a truncated or hostile file is refused, not read
// past its end.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Bytes.h"

namespace orv::engine {

inline constexpr std::uint32_t kBundleFormatVersion = 1;

struct BundleEntry {
    std::string name;  // lower case
    std::string type;  // engine type name ("Texture2D", "TextAsset", ...)
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The entries of a bundle held in `data`, in file order. Nothing, with the
// reason in `error`, when the data is not a well-formed bundle: bad magic or
// version, a truncated table, an empty or duplicate name, a blob outside the
// file, inside the table or overlapping another blob.
std::optional<std::vector<BundleEntry>> ParseBundle(std::span<const std::uint8_t> data,
                                                    std::string& error);

// Builds bundle files. Names are stored lower case.
class BundleWriter {
public:
    // Later entries with the same name and type replace earlier ones.
    BundleWriter& Add(std::string_view name, std::string_view type, Bytes blob);
    BundleWriter& Add(std::string_view name, std::string_view type, std::string_view blob);
    std::size_t Count() const { return _entries.size(); }

    Bytes Build() const;
    // Writes the file through a temporary beside it, so a reader never sees
    // half a bundle. False with the reason in `error`.
    bool WriteFile(const std::string& path, std::string& error) const;

private:
    struct Pending {
        std::string name;
        std::string type;
        Bytes blob;
    };
    std::vector<Pending> _entries;
};

// ASCII lower case, the case of every name inside a bundle.
std::string LowerAscii(std::string_view text);

}  // namespace orv::engine
