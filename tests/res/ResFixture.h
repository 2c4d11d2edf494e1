#pragma once
// A package (zip or directory, by the test parameter) installed with an
// empty data directory, and the path roots computed for Android.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/OrvDef.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace orv::test {

class ResFixture : public testing::TestWithParam<PackageKind> {
protected:
    // Packages the builder's files and installs the package.
    void Install(const PackageBuilder& builder) {
        _install.reset();
        _package = builder.Write(_dir / (GetParam() == PackageKind::Zip ? "game.apk" : "game"),
                                 GetParam());
        _install.emplace(_package, _dir / "data");
        OrvDef::InitResSetting();
    }
    // A file under the data directory's resource root.
    void WriteDataRes(const std::string& path, const std::string& content) {
        _dir.Write("data/Bundles/Android/" + path, content);
    }

    TempDir _dir;
    std::filesystem::path _package;
    std::optional<PackageInstall> _install;
};

inline std::string KindName(const testing::TestParamInfo<PackageKind>& info) {
    return info.param == PackageKind::Zip ? "Zip" : "Directory";
}

}  // namespace orv::test
