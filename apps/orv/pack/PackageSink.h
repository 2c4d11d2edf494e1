#pragma once
// Writes the entries of a package, as a zip file or a directory, in a
// temporary place beside the target; Commit moves it into place, so a
// failed pack never leaves half a package behind.

#include <memory>
#include <string>

#include "engine/Bytes.h"

namespace orv {

class PackageSink {
public:
    virtual ~PackageSink() = default;
    // `stored`: kept uncompressed in a zip (bundles, read in place at run time).
    virtual bool Add(const std::string& entry, engine::Bytes bytes, bool stored,
                     std::string& error) = 0;
    virtual bool Commit(std::string& error) = 0;

    static std::unique_ptr<PackageSink> Zip(const std::string& path);
    static std::unique_ptr<PackageSink> Directory(const std::string& path);
};

}  // namespace orv
