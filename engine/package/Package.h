#pragma once
// An application package opened for reading: a zip file, or a directory with
// the same layout (the development form). Entry names are relative to the
// package root ("assets/Bundles/Android/version.json").
//
// Open keeps one instance per package path and reuses it while the file is
// unchanged (same size and modification time), so a zip is opened and
// indexed once, not per read. All operations are thread-safe: the bundle
// loader reads on worker threads.
//
// Bad input never throws: a package that cannot be opened (missing, corrupt
// or truncated zip) gives null from Open; an entry name whose ".." leaves the
// package, a directory where a file is asked for, a damaged entry, or one
// above the member size limit are reported by one engine console error line
// and a missing result; a read allocates only what it has really read.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Bytes.h"

namespace orv::engine {

enum class EntryKind { Missing, File, Directory };

struct EntryInfo {
    EntryKind kind = EntryKind::Missing;
    std::uint64_t size = 0;  // bytes of a file entry; 0 otherwise
};

class Package {
public:
    virtual ~Package() = default;

    // The package at `path` (zip file or directory), or null with an error line
    // when there is none or it cannot be read. A failed open is remembered
    // until the file changes, so a broken package logs once, not per call.
    static std::shared_ptr<Package> Open(const std::string& path);

    // Drops every cached package (tests that rewrite a package in place
    // within the same second can call this).
    static void ClearCache();

    // Members larger than this are refused with an error line, whatever size
    // their headers claim (a damaged or hostile package can claim any).
    // 512 MiB at first, well above any real game file. Thread-safe.
    static std::uint64_t MemberSizeLimit();
    static void SetMemberSizeLimit(std::uint64_t bytes);

    const std::string& Path() const { return _path; }

    // What the entry is. A name leaving the package logs an error and reads
    // as missing.
    EntryInfo Stat(std::string_view entry) const;

    // The whole file. Nothing for a missing entry (no log line), for a
    // directory or a damaged entry (with an error line).
    std::optional<Bytes> Read(std::string_view entry) const;

protected:
    explicit Package(std::string path) : _path(std::move(path)) {}

    // `entry` is already normalised.
    virtual EntryInfo StatNormalized(const std::string& entry) const = 0;
    virtual std::optional<Bytes> ReadNormalized(const std::string& entry) const = 0;

private:
    std::optional<std::string> Normalize(std::string_view entry) const;

    std::string _path;
};

}  // namespace orv::engine
