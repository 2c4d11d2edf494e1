/*
 * Reads and writes the bundle container, one side mirroring the other. ParseBundle checks the
 * header, then walks the table with Reader, then proves that the blobs lie inside the file and
 * don't overlap; the first failure ends it with a reason. BundleWriter collects entries in memory,
 * Build lays them out in two passes, and WriteFile puts the result on disk. Both sides lower the
 * case of names through LowerAscii, so they agree on what a duplicate is.
 */
#include "engine/assets/BundleFormat.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <utility>

#include "engine/Format.h"

namespace orv::engine {

namespace {

constexpr char kMagic[4] = {'O', 'R', 'V', 'B'};
constexpr std::size_t kHeaderSize = 12;
// u16 name length + u16 type length + u64 offset + u64 size.
constexpr std::size_t kMinEntrySize = 2 + 2 + 8 + 8;

// A cursor that checks bounds before it moves. A failed read changes neither the position nor the
// output, and the position never passes the end of the data.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : _data(data) {}

    std::size_t Position() const { return _pos; }
    // Subtracting keeps a huge n from overflowing, which _pos + n could do. It relies on _pos
    // never exceeding the size.
    bool Has(std::size_t n) const { return _data.size() - _pos >= n; }

    template <class T>
    bool Read(T& out) {
        if (!Has(sizeof(T))) {
            return false;
        }
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            // Lowest byte first whatever the host's byte order: 0x34 0x12 reads as 0x1234. The
            // inner cast widens the byte before the shift, which a 64-bit value needs for shifts
            // of 32 and more.
            value |= static_cast<T>(static_cast<T>(_data[_pos + i]) << (8 * i));
        }
        _pos += sizeof(T);
        out = value;
        return true;
    }

    bool ReadText(std::size_t n, std::string& out) {
        if (!Has(n)) {
            return false;
        }
        out.assign(reinterpret_cast<const char*>(_data.data() + _pos), n);
        _pos += n;
        return true;
    }

private:
    std::span<const std::uint8_t> _data;
    std::size_t _pos = 0;
};

// The inverse of Reader::Read: 0x1234 as a u16 is stored as 0x34 0x12.
template <class T>
void Put(Bytes& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

// Changes only A to Z and ignores the locale, so the bytes of non-ASCII UTF-8 characters pass
// through untouched.
std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// The entries own their strings and carry plain offsets, so they don't depend on `data` staying
// alive.
std::optional<std::vector<BundleEntry>> ParseBundle(std::span<const std::uint8_t> data,
                                                    std::string& error) {
    if (data.size() < kHeaderSize) {
        error = Format("truncated header ({0} bytes)", data.size());
        return std::nullopt;
    }
    if (!std::equal(kMagic, kMagic + 4, data.begin())) {
        error = "not a bundle (bad magic)";
        return std::nullopt;
    }
    Reader reader(data.subspan(4));
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    // These two reads can't fail: the size check above guarantees the 8 bytes after the magic.
    reader.Read(version);
    reader.Read(count);
    if (version != kBundleFormatVersion) {
        error = Format("unsupported format version {0}", version);
        return std::nullopt;
    }
    // Bound the count by what the file can hold before reserving anything.
    if (count > (data.size() - kHeaderSize) / kMinEntrySize) {
        error = Format("entry table of {0} entries does not fit in {1} bytes", count, data.size());
        return std::nullopt;
    }
    // The count is bounded by now: a 52-byte file admits at most (52 - 12) / 20 = 2 entries.
    std::vector<BundleEntry> entries(count);
    std::set<std::pair<std::string, std::string>> seen;
    for (std::uint32_t i = 0; i < count; ++i) {
        BundleEntry& entry = entries[i];
        std::uint16_t nameLength = 0;
        std::uint16_t typeLength = 0;
        // The order of the operands is the order in the file, and the first failure stops the
        // chain, so no text is read with a length that wasn't.
        if (!reader.Read(nameLength) || !reader.ReadText(nameLength, entry.name) ||
            !reader.Read(typeLength) || !reader.ReadText(typeLength, entry.type) ||
            !reader.Read(entry.offset) || !reader.Read(entry.size)) {
            error = Format("entry table truncated at entry {0}", i);
            return std::nullopt;
        }
        if (entry.name.empty() || entry.type.empty()) {
            error = Format("entry {0} has an empty name or type", i);
            return std::nullopt;
        }
        // Lowered before the duplicate test, so "Icon" and "icon" of one type collide. The same
        // name under two types is allowed.
        entry.name = LowerAscii(entry.name);
        if (!seen.emplace(entry.name, entry.type).second) {
            error = Format("duplicate entry {0} ({1})", entry.name, entry.type);
            return std::nullopt;
        }
    }
    // The reader started after the magic.
    const std::uint64_t tableEnd = 4 + reader.Position();
    const std::uint64_t fileSize = data.size();
    // Sorting pointers leaves the entries in file order for the caller. They stay valid because
    // the vector no longer grows.
    std::vector<const BundleEntry*> byOffset;
    byOffset.reserve(entries.size());
    for (const BundleEntry& entry : entries) {
        // Written so that no sum can overflow.
        if (entry.offset < tableEnd || entry.offset > fileSize ||
            entry.size > fileSize - entry.offset) {
            error = Format("entry {0}: blob at {1} of {2} bytes lies outside the data ({3} bytes)",
                           entry.name, entry.offset, entry.size, fileSize);
            return std::nullopt;
        }
        byOffset.push_back(&entry);
    }
    std::sort(byOffset.begin(), byOffset.end(), [](const BundleEntry* a, const BundleEntry* b) {
        return a->offset != b->offset ? a->offset < b->offset : a->size < b->size;
    });
    // Sweeps the blobs by offset, with `end` just past the last non-empty one. If the table ends
    // at 60 and a blob fills 60 to 69, `end` is 70 and a blob at 65 is refused. Gaps are accepted.
    std::uint64_t end = tableEnd;
    const BundleEntry* previous = nullptr;
    for (const BundleEntry* entry : byOffset) {
        // An empty blob occupies no bytes, so it may share its offset with another and doesn't
        // move `end`.
        if (entry->size > 0 && entry->offset < end) {
            error = Format("entry {0} overlaps entry {1}", entry->name,
                           previous ? previous->name : std::string("table"));
            return std::nullopt;
        }
        if (entry->size > 0) {
            end = entry->offset + entry->size;
            previous = entry;
        }
    }
    return entries;
}

BundleWriter& BundleWriter::Add(std::string_view name, std::string_view type, Bytes blob) {
    std::string lower = LowerAscii(name);
    for (Pending& pending : _entries) {
        if (pending.name == lower && pending.type == type) {
            // A replaced entry keeps its place in the order. Types are compared exactly, case
            // included.
            pending.blob = std::move(blob);
            return *this;
        }
    }
    _entries.push_back({std::move(lower), std::string(type), std::move(blob)});
    return *this;
}

BundleWriter& BundleWriter::Add(std::string_view name, std::string_view type,
                                std::string_view blob) {
    return Add(name, type, Bytes(blob.begin(), blob.end()));
}

// Sizes are summed first because the table, written before the blobs, must already hold their
// offsets. Names and types must fit a 16-bit length; WriteFile checks that before it calls this.
Bytes BundleWriter::Build() const {
    std::uint64_t tableSize = 0;
    std::uint64_t blobSize = 0;
    for (const Pending& pending : _entries) {
        tableSize += kMinEntrySize + pending.name.size() + pending.type.size();
        blobSize += pending.blob.size();
    }
    Bytes out;
    out.reserve(kHeaderSize + tableSize + blobSize);
    for (char c : kMagic) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    Put<std::uint32_t>(out, kBundleFormatVersion);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(_entries.size()));
    // One entry "a" of type "TextAsset" has a table of 20 + 1 + 9 = 30 bytes, so its blob starts
    // at 42.
    std::uint64_t offset = kHeaderSize + tableSize;
    for (const Pending& pending : _entries) {
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(pending.name.size()));
        out.insert(out.end(), pending.name.begin(), pending.name.end());
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(pending.type.size()));
        out.insert(out.end(), pending.type.begin(), pending.type.end());
        Put<std::uint64_t>(out, offset);
        Put<std::uint64_t>(out, pending.blob.size());
        offset += pending.blob.size();
    }
    // Must follow the same order as the table loop, since the offsets were added up in that order.
    for (const Pending& pending : _entries) {
        out.insert(out.end(), pending.blob.begin(), pending.blob.end());
    }
    return out;
}

bool BundleWriter::WriteFile(const std::string& path, std::string& error) const {
    for (const Pending& pending : _entries) {
        if (pending.name.empty() || pending.name.size() > 0xFFFF || pending.type.empty() ||
            pending.type.size() > 0xFFFF) {
            error = Format("entry name or type of {0} is empty or too long", pending.name);
            return false;
        }
    }
    Bytes bytes = Build();
    std::filesystem::path target(path);
    std::error_code code;
    if (target.has_parent_path()) {
        // An error here isn't examined; if the directory is missing, opening the temporary fails
        // below and reports it.
        std::filesystem::create_directories(target.parent_path(), code);
    }
    std::string temporary = path + ".tmp";
    {
        // The inner scope closes the file before the rename.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temporary.c_str(), "wb"),
                                                             &std::fclose);
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
            std::fflush(file.get()) != 0) {
            error = Format("cannot write {0}", temporary);
            // Closed before removal, since Windows may refuse to delete an open file.
            file.reset();
            std::filesystem::remove(temporary, code);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, code);
    if (code) {
        // The message is taken before the remove below, which overwrites `code`.
        error = Format("cannot write {0}: {1}", path, code.message());
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

}  // namespace orv::engine
