/*
 * Checks reading game files out of a package, which is either a zip or a plain directory, through
 * the native reader functions and through Files. Fixtures write a package into a temporary folder
 * and point the install at it; tests then read entries and collect the logged error lines, where
 * Take returns the lines since the last call. The parameterised tests run the same checks on both
 * kinds of package. The others damage a zip byte by byte, plant links, or change a file between
 * two calls. Opened packages are cached, so a package rewritten on disk must be followed by
 * Package::ClearCache.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/Console.h"
#include "engine/package/Files.h"
#include "engine/package/NativeLibrary.h"
#include "engine/package/Package.h"
#include "engine/package/Pormelta.h"
#include "tests/support/ErrorLines.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace orv::engine {

using test::PackageBuilder;
using test::PackageInstall;
using test::PackageKind;
using test::TempDir;

namespace {

using orv::test::ErrorLines;

std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Reads as a native caller does: ask for the size, allocate, then have the buffer filled. A
// missing or refused path has size 0 and so comes back as an empty string; tests that must tell it
// from an empty file ask for existence as well.
std::string ReadNative(const char* path, int isLua) {
    std::string buffer(DllAUGetFileSize(path, isLua), '\0');
    DllAUGetFileContent(path, reinterpret_cast<unsigned char*>(buffer.data()), isLua);
    return buffer;
}

// Builds the package the parameterised tests share. Resources land under assets/Bundles/Android,
// while Add and AddDirectory take paths from the package root. The icon data starts with a zero
// byte, so its length of 9 is given explicitly; without it the string would end up empty.
PackageBuilder Sample() {
    PackageBuilder builder;
    builder.Add("package.json", R"({"identifier":"com.orv.test","version":"1.0.0"})")
        .AddResource("version.json", R"({"resources":[]})")
        .AddResource("empty.txt", "")
        .AddResource("src/main.lua", "print('main')")
        .AddResource("ui/icons.bytes", std::string("\0\1\2binary", 9))
        .AddDirectory("assets/Resources/empty");
    return builder;
}

class PackageReader : public testing::TestWithParam<PackageKind> {
protected:
    void SetUp() override {
        _package = Sample().Write(_dir / (GetParam() == PackageKind::Zip ? "game.apk" : "game"),
                                  GetParam());
        // The install is optional because it can only be built once the package has been written
        // and its path is known.
        _install.emplace(_package, _dir / "data");
    }

    // Members are destroyed in reverse order, so the install is gone before the folder that holds
    // its package is removed. Keep the folder first.
    TempDir _dir;
    std::filesystem::path _package;
    std::optional<PackageInstall> _install;
    ErrorLines _errors;
};

}  // namespace

TEST_P(PackageReader, ReadsFilesOfTheAssetFolder) {
    EXPECT_EQ(1, DllAUIsFileExist("Bundles/Android/version.json", 0));
    EXPECT_EQ(R"({"resources":[]})", ReadNative("Bundles/Android/version.json", 0));
    EXPECT_EQ(std::string("\0\1\2binary", 9), ReadNative("Bundles/Android/ui/icons.bytes", 0));
    // Within the package, ".." is resolved rather than refused.
    EXPECT_EQ(1, DllAUIsFileExist("Bundles/Android/ui/../version.json", 0));
    EXPECT_TRUE(_errors.Take().empty());
}

TEST_P(PackageReader, ZeroByteFileExistsAndIsEmpty) {
    // Size 0 is also the answer for a missing file, so existence is asked separately.
    // Files::ReadAll tells the two apart by returning an empty array instead of no value.
    EXPECT_EQ(1, DllAUIsFileExist("Bundles/Android/empty.txt", 0));
    EXPECT_EQ(0u, DllAUGetFileSize("Bundles/Android/empty.txt", 0));
    auto bytes = Files::ReadAll(_package.string() + "!/assets/Bundles/Android/empty.txt");
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->empty());
}

TEST_P(PackageReader, TwoReadsGiveSeparateEqualArrays) {
    const std::string location = _package.string() + "!/assets/Bundles/Android/ui/icons.bytes";
    auto first = Files::ReadAll(location);
    auto second = Files::ReadAll(location);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_NE(first->data(), second->data());
    (*first)[0] = 'x';
    // The first array was changed above; a fresh read must still start with the packaged zero
    // byte, so callers never share storage with each other or with a cache.
    EXPECT_EQ(0, (*Files::ReadAll(location))[0]);
}

TEST_P(PackageReader, MissingFileIsAbsentWithoutAnError) {
    EXPECT_EQ(0, DllAUIsFileExist("Bundles/Android/nothing.bytes", 0));
    EXPECT_EQ(0u, DllAUGetFileSize("Bundles/Android/nothing.bytes", 0));
    // The sevens act as a marker: for a missing file the content call must leave the caller's
    // buffer alone.
    unsigned char buffer[4] = {7, 7, 7, 7};
    DllAUGetFileContent("Bundles/Android/nothing.bytes", buffer, 0);
    EXPECT_EQ(7, buffer[0]);
    EXPECT_FALSE(Files::ReadAll(_package.string() + "!/assets/nothing"));
    EXPECT_TRUE(_errors.Take().empty());
}

TEST_P(PackageReader, DirectoryIsNotAFile) {
    for (const char* path : {"Bundles/Android/ui", "Resources/empty", "Bundles"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(0, DllAUIsFileExist(path, 0));
        EXPECT_EQ(0u, DllAUGetFileSize(path, 0));
    }
    EXPECT_FALSE(Files::ReadAll(_package.string() + "!/assets/Bundles/Android/ui"));
    auto errors = _errors.Take();
    // The single line comes from ReadAll. The six native calls in the loop before it logged
    // nothing, since a directory is simply no file to them.
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("is a directory")) << errors[0];
}

TEST_P(PackageReader, PathLeavingThePackageIsRefused) {
    // A real file beside the package that an escaping path would reach.
    _dir.Write("secret.txt", "secret");
    // These paths start at the asset folder, so two steps up from it lie beside the package, where
    // the real file waits. The last one names a file that is in the package, yet climbing above
    // the starting folder is refused all the same.
    for (const char* path :
         {"../../secret.txt", "Bundles/../../../secret.txt", "../package.json"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(0, DllAUIsFileExist(path, 0));
        EXPECT_EQ("", ReadNative(path, 0));
        auto errors = _errors.Take();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(std::string::npos, errors[0].find("leaves the package")) << errors[0];
    }
    // A full location starts at the package root, so a single ".." is enough to leave it.
    EXPECT_FALSE(Files::ReadAll(_package.string() + "!/../secret.txt"));
    EXPECT_FALSE(_errors.Take().empty());
}

TEST_P(PackageReader, LuaPathsResolveUnderTheResourceRoot) {
    // With the last argument 1 the path starts at assets/Bundles/Android, with 0 at assets, so the
    // same path exists in one case and not in the other.
    EXPECT_EQ(1, DllAUIsFileExist("src/main.lua", 1));
    EXPECT_EQ(0, DllAUIsFileExist("src/main.lua", 0));
    EXPECT_EQ("print('main')", ReadNative("src/main.lua", 1));
}

TEST_P(PackageReader, FileLayerAcceptsEveryLocationForm) {
    const std::string entry = "!/assets/Bundles/Android/version.json";
    for (const std::string& location :
         {_package.string() + entry, "jar:file://" + _package.string() + entry,
          "file://" + _package.string() + entry}) {
        SCOPED_TRACE(location);
        EXPECT_TRUE(Files::IsFile(location));
        // The text {"resources":[]} is 16 bytes long.
        EXPECT_EQ(16u, Files::FileSize(location).value_or(0));
        EXPECT_EQ(R"({"resources":[]})", Text(Files::ReadAll(location).value_or(Bytes{})));
    }
    auto plain = _dir.Write("data/plain.txt", "plain");
    EXPECT_EQ("plain", Text(*Files::ReadAll(plain.string())));
    EXPECT_EQ("plain", Text(*Files::ReadAll("file://" + plain.string())));
}

TEST_P(PackageReader, ConcurrentReadsAgree) {
    std::vector<std::thread> threads;
    // Threads count their matches and leave the checking to the main thread: 4 threads with 100
    // reads each must reach 400, and one wrong read makes the sum fall short.
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                if (ReadNative("Bundles/Android/ui/icons.bytes", 0) ==
                    std::string("\0\1\2binary", 9)) {
                    ++good;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(400, good.load());
}

INSTANTIATE_TEST_SUITE_P(ZipAndDirectory, PackageReader,
                         testing::Values(PackageKind::Zip, PackageKind::Directory),
                         [](const auto& info) {
                             // The returned text becomes part of the test name, where only
                             // letters, digits and underscores are allowed.
                             return info.param == PackageKind::Zip ? "Zip" : "Directory";
                         });

namespace {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces a package on disk and drops the cached ones, as otherwise the next read could still be
// served from the package opened before. The temporary stream is closed at the end of its
// statement, so the bytes are written before the cache is cleared.
void Spit(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    Package::ClearCache();
}

}  // namespace

TEST(PackageReaderBadZip, CorruptOrTruncatedZipIsAnErrorNotACrash) {
    TempDir dir;
    ErrorLines errors;
    auto apk = Sample().Write(dir / "game.apk", PackageKind::Zip);
    const std::string whole = Slurp(apk);
    // A zip is opened from the directory record at its end, so losing just the last 10 bytes is as
    // fatal as losing half the file.
    const std::string cases[] = {
        "this is not a zip file at all",
        whole.substr(0, whole.size() / 2),
        whole.substr(0, whole.size() - 10),
        "",
    };
    PackageInstall install(apk, dir / "data");
    for (const auto& bytes : cases) {
        Spit(apk, bytes);
        // Existence, size and content make three calls on the broken package per round, and
        // together they may log one line. Spit clears the cache, so the next round reports its own
        // failure again.
        EXPECT_EQ(0, DllAUIsFileExist("Bundles/Android/version.json", 0));
        EXPECT_EQ("", ReadNative("Bundles/Android/version.json", 0));
        auto lines = errors.Take();
        // The broken package is reported once, not on every call.
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find("cannot open zip")) << lines[0];
        EXPECT_NE(std::string::npos, lines[0].find(apk.string())) << lines[0];
    }
}

TEST(PackageReaderBadZip, DamagedMemberFailsItsReadOnly) {
    TempDir dir;
    ErrorLines errors;
    const std::string name = "assets/a.txt";
    PackageBuilder builder;
    builder.Add(name, std::string(4000, 'a')).Add("assets/b.txt", "fine");
    auto apk = builder.Write(dir / "game.apk", PackageKind::Zip);
    std::string bytes = Slurp(apk);
    // The first local header: 30 fixed bytes, the name, the extra field, data.
    ASSERT_EQ(0, std::memcmp(bytes.data(), "PK\3\4", 4));
    // The length of the extra field is a little-endian 16-bit number at offset 28. The casts
    // matter: where char is signed, a byte above 127 would otherwise turn negative and spoil the
    // sum.
    std::size_t extra =
        static_cast<unsigned char>(bytes[28]) | static_cast<unsigned char>(bytes[29]) << 8;
    ASSERT_EQ(name, bytes.substr(30, name.size()));
    // Changes the third data byte. The name has 12 characters, so with no extra field this is
    // offset 30 + 12 + 0 + 2 = 44. XOR with a nonzero value is certain to change the byte.
    bytes[30 + name.size() + extra + 2] ^= 0x5a;
    Spit(apk, bytes);
    PackageInstall install(apk, dir / "data");
    // Existence comes from the zip's directory, which is still intact, so the damage shows only
    // when the data is read.
    EXPECT_EQ(1, DllAUIsFileExist("a.txt", 0));
    EXPECT_FALSE(Files::ReadAll(apk.string() + "!/" + name));
    auto lines = errors.Take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("cannot read")) << lines[0];
    EXPECT_EQ("fine", ReadNative("b.txt", 0));
    // Through the native reader too: no size to fill with zeros.
    EXPECT_EQ(0u, DllAUGetFileSize("a.txt", 0));
    EXPECT_EQ(1u, errors.Take().size());
}

namespace {

// Zip headers store numbers with the lowest byte first: 0x80000000 is written as 00 00 00 80. The
// four bytes at the offset must already exist, as the string isn't extended.
void PutLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// Rewrites the uncompressed size that both headers of the first member claim.
void ClaimSize(std::string& bytes, std::uint32_t size) {
    // The uncompressed size sits at offset 22 of a local header and at offset 24 of a central one.
    // Both are changed so that they agree with each other and only the data contradicts them.
    PutLittleEndian32(bytes, 22, size);
    const auto central = bytes.find("PK\1\2");
    ASSERT_NE(std::string::npos, central);
    PutLittleEndian32(bytes, central + 24, size);
}

}  // namespace

TEST(PackageReaderBadZip, MembersClaimingMoreThanTheyHoldOrTheLimitAreMissing) {
    TempDir dir;
    const std::string name = "assets/a.txt";
    auto apk = PackageBuilder()
                   .Add(name, std::string(5000, 'a'))
                   .Add("assets/b.txt", "fine")
                   .Write(dir / "game.apk", PackageKind::Zip);
    const std::string original = Slurp(apk);
    // The limit of 512ull << 20 is 512 MiB, so a claim of 2 GiB is turned down by its size alone.
    // 100 MiB passes that test and fails only when the data yields 5000 bytes. The third case is
    // honest: 5000 real bytes against a limit of 4096.
    struct Case {
        const char* what;
        std::uint32_t claim;  // 0: as written
        std::uint64_t limit;  // the member size limit meanwhile
        const char* error;
    } cases[] = {
        {"2 GiB claimed by 5 KB", 0x80000000u, 512ull << 20, "above the limit"},
        {"100 MiB claimed, under the limit", 100u << 20, 512ull << 20, "cannot read"},
        {"a real member above a lowered limit", 0, 4096, "above the limit"},
    };
    // The limit is global to the process, so it is saved here and restored after the loop to keep
    // later tests unaffected.
    const std::uint64_t limit = Package::MemberSizeLimit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the untouched zip, so the claim of an earlier case can't leak into
        // the next.
        std::string bytes = original;
        if (c.claim) {
            ClaimSize(bytes, c.claim);
        }
        Spit(apk, bytes);
        Package::SetMemberSizeLimit(c.limit);
        ErrorLines errors;
        EXPECT_FALSE(Files::ReadAll(apk.string() + "!/" + name));
        auto lines = errors.Take();
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find(c.error)) << lines[0];
        // The other member holds 4 bytes, below every limit used here, and must stay readable next
        // to the bad one.
        auto fine = Files::ReadAll(apk.string() + "!/assets/b.txt");
        ASSERT_TRUE(fine);
        EXPECT_EQ("fine", Text(*fine));
    }
    Package::SetMemberSizeLimit(limit);
}

TEST(PackageReaderBadZip, NamesThatNormaliseAlikeAreDuplicates) {
    TempDir dir;
    ErrorLines errors;
    auto apk = PackageBuilder()
                   .Add("assets/src/main.lua", "good")
                   .Add("assets/src/./main.lua", "shadow")
                   .Write(dir / "game.apk", PackageKind::Zip);
    // The "." step drops out, which leaves two members with one name. The whole package is
    // refused, since picking either would let one silently hide the other.
    EXPECT_FALSE(Package::Open(apk.string()));
    auto lines = errors.Take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("are both assets/src/main.lua")) << lines[0];
}

TEST(PackageReaderDirectory, SymlinksLeadingOutOfThePackageAreNotFollowed) {
    TempDir dir;
    dir.Write("secret.txt", "outside");
    auto package = PackageBuilder()
                       .Add("assets/inside.txt", "inside")
                       .Write(dir / "pkg", PackageKind::Directory);
    // Two links lead out of the package, one to a file and one to a folder. A third, relative link
    // points to a neighbour inside the package.
    std::filesystem::create_directories(dir / "elsewhere");
    std::filesystem::create_symlink(dir / "secret.txt", package / "assets/leak.txt");
    std::filesystem::create_directory_symlink(dir / "elsewhere", package / "assets/away");
    dir.Write("elsewhere/x.txt", "outside");
    std::filesystem::create_symlink("inside.txt", package / "assets/alias.txt");
    ErrorLines errors;
    for (const char* entry : {"assets/leak.txt", "assets/away/x.txt", "assets/../../secret.txt"}) {
        SCOPED_TRACE(entry);
        EXPECT_FALSE(Files::ReadAll(package.string() + "!/" + entry));
        // Stat agrees with the failed read and calls the entry missing, so asking about a link
        // doesn't reveal what lies behind it.
        EXPECT_EQ(EntryKind::Missing, Package::Open(package.string())->Stat(entry).kind);
        EXPECT_FALSE(errors.Take().empty());
    }
    // A link that stays inside is an ordinary entry.
    auto alias = Files::ReadAll(package.string() + "!/assets/alias.txt");
    ASSERT_TRUE(alias);
    EXPECT_EQ("inside", Text(*alias));
}

TEST(PackageReaderBadZip, MissingPackageAndNoAssetFolder) {
    TempDir dir;
    ErrorLines errors;
    {
        PackageInstall install(dir / "missing.apk", dir / "data");
        EXPECT_FALSE(Files::ReadAll("jar:file://" + (dir / "missing.apk").string() + "!/x"));
        EXPECT_NE(std::string::npos, errors.Take().at(0).find("does not exist"));
    }
    PackageInstall install(dir / "game.apk", dir / "data");
    // Without an asset folder a native path has nothing to start from, so the call answers 0 and
    // logs why.
    Application::streamingAssetsPath.clear();
    EXPECT_EQ(0, DllAUIsFileExist("x", 0));
    EXPECT_NE(std::string::npos, errors.Take().at(0).find("no package asset folder"));
}

TEST(PackageReaderBinding, NativeLibraryExportsTheReaderByName) {
    EXPECT_EQ(reinterpret_cast<void*>(&DllAUGetFileSize),
              NativeLibrary::FindSymbol("pormelta", "DllAUGetFileSize"));
    EXPECT_EQ(nullptr, NativeLibrary::FindSymbol("pormelta", "DllAUNothing"));
    // The function exists, but under another library's name, so the library is part of the lookup.
    EXPECT_EQ(nullptr, NativeLibrary::FindSymbol("breakpad", "DllAUGetFileSize"));
}

TEST(PackageReaderBinding, ContentNeverExceedsTheReportedSize) {
    TempDir dir;
    auto package =
        PackageBuilder().Add("assets/grow.txt", "1234").Write(dir / "pkg", PackageKind::Directory);
    PackageInstall install(package, dir / "data");
    // One byte more than the reported size of 4 is allocated, and the dash in it acts as a guard.
    // The file then grows to 10 bytes before the content is fetched; only the first 4 may be
    // written, or the dash would be lost.
    std::string buffer(DllAUGetFileSize("grow.txt", 0) + 1, '-');
    dir.Write("pkg/assets/grow.txt", "1234567890");
    DllAUGetFileContent("grow.txt", reinterpret_cast<unsigned char*>(buffer.data()), 0);
    EXPECT_EQ("1234-", buffer);
}

}  // namespace orv::engine
