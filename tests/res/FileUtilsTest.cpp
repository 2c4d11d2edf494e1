/*
 * File access is tested over a package and two data roots: the "Res" calls work below
 * Bundles/Android in the data directory, the "File" calls in the data directory itself. Many tests
 * put files on disk directly and read them through FileUtils, or write through one call and read
 * through another. The same file name with different text in two places shows which place a call
 * used.
 */
#include "res/FileUtils.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

#include "res/BinaryUtils.h"
#include "tests/res/ResFixture.h"

namespace orv {

using test::PackageBuilder;
using test::PackageKind;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// A missing file becomes "<null>", so that it cannot be confused with an empty one, which gives
// "".
std::string Text(const std::optional<engine::Bytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<null>";
}

class FileUtilsTest : public test::ResFixture {
protected:
    void SetUp() override {
        Install(PackageBuilder()
                    .AddResource("config.json", "app")
                    .AddResource("both.txt", "app copy")
                    .AddResource("bom.txt", kBom + "marked")
                    .AddResource("empty.txt", "")
                    .Add("assets/Resources/raw.txt", "raw"));
    }
};

}  // namespace

// Reads look in the data directory first and in the package second. Deleting removes the data copy
// alone, so the package copy shows through again.
TEST_P(FileUtilsTest, DataCopyShadowsThePackageCopy) {
    WriteDataRes("both.txt", "data copy");
    EXPECT_TRUE(FileUtils::IsResInData("both.txt"));
    // Shadowing does not change the location queries: both answer true while both copies exist.
    EXPECT_TRUE(FileUtils::IsResInApp("both.txt"));
    EXPECT_EQ("data copy", FileUtils::ReadResString("both.txt"));
    EXPECT_EQ("data copy", Text(FileUtils::ReadResBytes("both.txt")));

    EXPECT_TRUE(FileUtils::DeleteRes("both.txt"));
    EXPECT_EQ("app copy", FileUtils::ReadResString("both.txt"));
    EXPECT_EQ("app copy", Text(FileUtils::ReadResBytes("both.txt")));

    EXPECT_FALSE(FileUtils::IsResInData("config.json"));
    EXPECT_EQ("app", FileUtils::ReadResString("config.json"));
    EXPECT_EQ("", Text(FileUtils::ReadResBytes("empty.txt")));

    // The three calls report a missing resource differently: no value, an empty string and empty
    // bytes. With the last two a caller cannot tell a missing resource from an empty one.
    EXPECT_FALSE(FileUtils::ReadResBytes("none.txt"));
    EXPECT_EQ("", FileUtils::ReadResString("none.txt"));
    EXPECT_TRUE(FileUtils::ReadResBytesInApp("none.txt").empty());
    // A directory of the data root is not a resource.
    WriteDataRes("dir/x.txt", "x");
    EXPECT_FALSE(FileUtils::IsResInData("dir"));
}

TEST_P(FileUtilsTest, FileOperationsUseTheDataDirectoryAndPackagePathsUnchanged) {
    // File paths in the package start below assets/, so the entry assets/Resources/raw.txt is read
    // as Resources/raw.txt. No resource folder is added, which is why the bare name is not found.
    EXPECT_TRUE(FileUtils::IsFileInApp("Resources/raw.txt"));
    EXPECT_EQ("raw", FileUtils::ReadFileStringInApp("Resources/raw.txt"));
    EXPECT_FALSE(FileUtils::IsFileInApp("raw.txt"));

    _dir.Write("data/notes/a.txt", "note");
    EXPECT_TRUE(FileUtils::IsFileInData("notes/a.txt"));
    EXPECT_EQ("note", FileUtils::ReadFileStringInData("notes/a.txt"));
    // The Share variants must give the same results as the plain ones, for a present file and for
    // a missing one.
    EXPECT_EQ("note", Text(FileUtils::ReadShareFileBytesInData("notes/a.txt")));
    EXPECT_FALSE(FileUtils::ReadFileBytesInData("notes/b.txt"));
    EXPECT_FALSE(FileUtils::ReadShareFileBytesInData("notes/b.txt"));
    EXPECT_EQ("", FileUtils::ReadShareFileStringInData("notes/b.txt"));
}

// Text read from either data root loses its mark, while text from the package keeps it. Code that
// compares the two copies as strings must allow for that.
TEST_P(FileUtilsTest, ByteOrderMarkIsRemovedInDataOnly) {
    WriteDataRes("bom.txt", kBom + "marked");
    _dir.Write("data/bom.txt", kBom + "file");
    EXPECT_EQ("marked", FileUtils::ReadResStringInData("bom.txt"));
    EXPECT_EQ(kBom + "marked", FileUtils::ReadResStringInApp("bom.txt"));
    EXPECT_EQ("file", FileUtils::ReadFileStringInData("bom.txt"));
    EXPECT_EQ("file", FileUtils::ReadShareFileStringInData("bom.txt"));
    // Bytes stay bytes.
    EXPECT_EQ(kBom + "file", Text(FileUtils::ReadFileBytesInData("bom.txt")));

    // A stream reader also honours UTF-16 and UTF-32 marks.
    const std::pair<std::string, std::string> encoded[] = {
        {std::string("\xFF\xFE"
                     "h\0\xE9\0",
                     6),
         "h\xC3\xA9"},
        {std::string("\xFE\xFF\0h\xD8\x3D\xDE\x00", 8), "h\xF0\x9F\x98\x80"},
        {std::string("\xFF\xFE\0\0h\0\0\0", 8), "h"},
    };
    // The inputs hold zero bytes, so their lengths are passed explicitly; otherwise the strings
    // would end at the first zero. The last mark, FF FE 00 00, begins with the two bytes of the
    // little-endian UTF-16 mark, so the longer mark has to be tried first. In the second input D8
    // 3D DE 00 is a surrogate pair and must become one four-byte UTF-8 sequence.
    for (const auto& [bytes, utf8] : encoded) {
        _dir.Write("data/enc.txt", bytes);
        EXPECT_EQ(utf8, FileUtils::ReadFileStringInData("enc.txt"));
    }
}

TEST_P(FileUtilsTest, WrittenTextReadsBackWithoutAMark) {
    const std::string text = "héllo\nwörld";
    // Neither deep nor deep/new exists yet; writing has to create the missing parents.
    FileUtils::WriteRes("deep/new/file.txt", text);
    EXPECT_EQ(text, FileUtils::ReadResStringInData("deep/new/file.txt"));
    // The byte read is what proves that no mark was written, since the string read would strip
    // one.
    EXPECT_EQ(text, Text(FileUtils::ReadResBytesInData("deep/new/file.txt")));
    // A shorter text over a longer one shows that the old tail is cut off.
    FileUtils::WriteRes("deep/new/file.txt", std::string("short"));
    EXPECT_EQ("short", FileUtils::ReadResStringInData("deep/new/file.txt"));

    FileUtils::WriteFile("out/bin", engine::Bytes{0, 1, 2});
    // The length 3 is needed because the first byte is zero.
    EXPECT_EQ(std::string("\0\1\2", 3), Text(FileUtils::ReadFileBytesInData("out/bin")));
    FileUtils::WriteFile("out/text", std::string("t"));
    EXPECT_EQ("t", FileUtils::ReadFileStringInData("out/text"));
}

// Deleting something that is missing returns false and does not throw, so callers need no check
// beforehand.
TEST_P(FileUtilsTest, DeleteReportsWhetherSomethingWasThere) {
    EXPECT_FALSE(FileUtils::DeleteRes("missing.txt"));
    EXPECT_FALSE(FileUtils::DeleteFile("missing.txt"));
    EXPECT_FALSE(FileUtils::DeleteResDirectory("missing"));
    WriteDataRes("d/a/b.txt", "b");
    EXPECT_FALSE(FileUtils::DeleteRes("d"));  // a directory is not a file
    // Directory deletion is recursive: d still holds a/b.txt at this point.
    EXPECT_TRUE(FileUtils::DeleteResDirectory("d"));
    EXPECT_FALSE(FileUtils::IsResInData("d/a/b.txt"));
    _dir.Write("data/f.txt", "f");
    EXPECT_TRUE(FileUtils::DeleteFile("f.txt"));
    EXPECT_FALSE(FileUtils::IsFileInData("f.txt"));
    _dir.Write("data/dd/x", "x");
    EXPECT_TRUE(FileUtils::DeleteFileDirectory("dd"));
}

// The source path is relative to the root named first, the target path to the root named second.
// src.txt says "res" in one root and "file" in the other, so the copied text tells which root was
// read. Missing target directories are created.
TEST_P(FileUtilsTest, CopiesBetweenTheTwoDataRoots) {
    WriteDataRes("src.txt", "res");
    _dir.Write("data/src.txt", "file");
    EXPECT_TRUE(FileUtils::CopyRes("src.txt", "new/dir/a.txt"));
    EXPECT_EQ("res", FileUtils::ReadResStringInData("new/dir/a.txt"));
    EXPECT_TRUE(FileUtils::CopyFile("src.txt", "x/b.txt"));
    EXPECT_EQ("file", FileUtils::ReadFileStringInData("x/b.txt"));
    EXPECT_TRUE(FileUtils::CopyRes2File("src.txt", "x/b.txt"));  // overwrites
    EXPECT_EQ("res", FileUtils::ReadFileStringInData("x/b.txt"));
    EXPECT_TRUE(FileUtils::CopyFile2Res("src.txt", "c.txt"));
    EXPECT_EQ("file", FileUtils::ReadResStringInData("c.txt"));
    // A missing source gives false and leaves no target file behind.
    EXPECT_FALSE(FileUtils::CopyRes("none.txt", "d.txt"));
    EXPECT_FALSE(FileUtils::IsResInData("d.txt"));
}

// Copying a directory merges into an existing target: files of the same tree arrive, and old.txt,
// which the source lacks, survives.
TEST_P(FileUtilsTest, CopiesDirectoriesRecursively) {
    WriteDataRes("tree/a.txt", "a");
    WriteDataRes("tree/sub/b.txt", "b");
    _dir.Write("data/tree/old.txt", "old");
    EXPECT_TRUE(FileUtils::CopyRes2FileDirectory("tree", "tree"));
    EXPECT_EQ("a", FileUtils::ReadFileStringInData("tree/a.txt"));
    EXPECT_EQ("b", FileUtils::ReadFileStringInData("tree/sub/b.txt"));
    EXPECT_EQ("old", FileUtils::ReadFileStringInData("tree/old.txt"));
    EXPECT_TRUE(FileUtils::CopyResDirectory("tree", "copy"));
    EXPECT_EQ("b", FileUtils::ReadResStringInData("copy/sub/b.txt"));
    // By now the file tree holds the copied files and old.txt, so finding old.txt under back
    // proves that the file root was the source.
    EXPECT_TRUE(FileUtils::CopyFile2ResDirectory("tree", "back"));
    EXPECT_EQ("old", FileUtils::ReadResStringInData("back/old.txt"));
    EXPECT_TRUE(FileUtils::CopyFileDirectory("tree", "t2"));
    EXPECT_EQ("a", FileUtils::ReadFileStringInData("t2/a.txt"));
    EXPECT_FALSE(FileUtils::CopyResDirectory("none", "x"));
    // Into itself would never end.
    EXPECT_FALSE(FileUtils::CopyResDirectory("tree", "tree/sub/inner"));
    // The refusal must come before the first file is copied.
    EXPECT_FALSE(FileUtils::IsResInData("tree/sub/inner/a.txt"));
}

// A missing directory and an empty one both give "[]", and so does one that holds just a
// subdirectory, since directories are not listed.
TEST_P(FileUtilsTest, ListFilesGivesBareFileNamesAsJson) {
    EXPECT_EQ("[]", FileUtils::ListFiles("nowhere"));
    FileUtils::CreateFileDirectory("list/sub");
    EXPECT_EQ("[]", FileUtils::ListFiles("list"));
    _dir.Write("data/list/one.txt", "1");
    EXPECT_EQ("[\"one.txt\"]", FileUtils::ListFiles("list"));
    _dir.Write("data/list/two.txt", "2");
    std::string json = FileUtils::ListFiles("list");
    // The JSON is compact; a blank could come from formatting alone, as neither name has one.
    EXPECT_EQ(std::string::npos, json.find(' '));
    // Compared as a set, because the order of directory entries is not fixed.
    auto names = nlohmann::json::parse(json).get<std::set<std::string>>();
    EXPECT_EQ((std::set<std::string>{"one.txt", "two.txt"}), names);
    _dir.Write("data/odd/say \"hi\".txt", "");
    // Quotes in a file name have to be escaped, or the parse would fail here.
    EXPECT_EQ("say \"hi\".txt", nlohmann::json::parse(FileUtils::ListFiles("odd"))[0]);
}

TEST_P(FileUtilsTest, CreatesDirectoriesAndReportsIoFailures) {
    FileUtils::CreateResDirectory("a/b");
    EXPECT_TRUE(std::filesystem::is_directory(_dir / "data/Bundles/Android/a/b"));
    // Creating a directory that already exists must do no harm.
    FileUtils::CreateResDirectory("a/b");
    // A plain file stands where the write needs a directory, so the parent cannot be created.
    // Writing reports this by an exception, unlike the delete and copy calls, which return false
    // for a missing source.
    _dir.Write("data/blocker", "a file");
    EXPECT_THROW(FileUtils::WriteFile("blocker/x.txt", std::string("x")),
                 std::filesystem::filesystem_error);
}

// Paths are relative to the data directory. The copy creates the directory c by itself, and a
// second removal returns false because the first already took the file.
TEST_P(FileUtilsTest, BinaryUtilsWorksOnTheDataDirectory) {
    BinaryUtils& utils = BinaryUtils::Instance();
    EXPECT_EQ(&utils, &BinaryUtils::Instance());
    EXPECT_FALSE(utils.ReadFile("b/x.bin"));
    EXPECT_FALSE(utils.ExistFile("b/x.bin"));
    utils.WriteFile("b/x.bin", engine::Bytes{9, 8});
    EXPECT_TRUE(utils.ExistFile("b/x.bin"));
    EXPECT_EQ((engine::Bytes{9, 8}), utils.ReadFile("b/x.bin"));
    EXPECT_FALSE(utils.CopyFile("b/none", "c/y.bin"));
    EXPECT_TRUE(utils.CopyFile("b/x.bin", "c/y.bin"));
    EXPECT_EQ((engine::Bytes{9, 8}), utils.ReadFile("c/y.bin"));
    EXPECT_TRUE(utils.RemoveFile("b/x.bin"));
    EXPECT_FALSE(utils.RemoveFile("b/x.bin"));
}

// The tests run once on a zip package and once on a directory package, so their results must not
// depend on the package form.
INSTANTIATE_TEST_SUITE_P(ZipAndDirectory, FileUtilsTest,
                         testing::Values(PackageKind::Zip, PackageKind::Directory), test::KindName);

}  // namespace orv
