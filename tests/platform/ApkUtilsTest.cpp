/*
 * Checks that ApkUtils reports the same existence, size and content for packaged files whether the
 * package is a zip or a plain directory.
 */
#include "platform/package/ApkUtils.h"

#include <gtest/gtest.h>

#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace orv {

using test::PackageBuilder;
using test::PackageInstall;
using test::PackageKind;

TEST(ApkUtils, ReadsThroughTheNativeReader) {
    for (auto kind : {PackageKind::Zip, PackageKind::Directory}) {
        SCOPED_TRACE(kind == PackageKind::Zip ? "zip" : "directory");
        test::TempDir dir;
        auto package = PackageBuilder()
                           .AddResource("empty.txt", "")
                           .AddResource("a.txt", "alpha")
                           .AddResource("src/main.lua", "return 1")
                           .Write(dir / "game.apk", kind);
        PackageInstall install(package, dir / "data");

        // An empty file and a missing one both read as empty content, so IsFileExist is what tells
        // them apart.
        EXPECT_TRUE(ApkUtils::IsFileExist("Bundles/Android/empty.txt", false));
        EXPECT_TRUE(ApkUtils::GetFileContent("Bundles/Android/empty.txt", false).empty());

        EXPECT_EQ(5u, ApkUtils::GetFileSize("Bundles/Android/a.txt", false));
        auto first = ApkUtils::GetFileContent("Bundles/Android/a.txt", false);
        auto second = ApkUtils::GetFileContent("Bundles/Android/a.txt", false);
        EXPECT_EQ(engine::Bytes({'a', 'l', 'p', 'h', 'a'}), first);
        EXPECT_EQ(first, second);
        // Equal content in different buffers shows that each read hands out its own copy.
        EXPECT_NE(first.data(), second.data());

        EXPECT_FALSE(ApkUtils::IsFileExist("Bundles/Android/missing.txt", false));
        EXPECT_TRUE(ApkUtils::GetFileContent("Bundles/Android/missing.txt", false).empty());

        // With true the path is the one the file was added under. With false, resources are
        // addressed below Bundles/Android, although they were added without that prefix.
        EXPECT_TRUE(ApkUtils::IsFileExist("src/main.lua", true));
        EXPECT_EQ(8u, ApkUtils::GetFileContent("src/main.lua", true).size());
    }
}

}  // namespace orv
