/*
 * Builds full paths for resources and data files and routes each read either to ApkUtils for the
 * package or to datafiles for the data directory. The string readers are built on the matching
 * byte readers and differ only in the text conversion applied at the end. ReadResBytes and
 * ReadResString combine both places by testing the data directory first and the package second. No
 * state is held here; the roots are asked from OrvDef on each call.
 */
#include "res/FileUtils.h"

#include "core/OrvDef.h"
#include "platform/package/ApkUtils.h"
#include "res/DataFiles.h"
#include "res/TextEncoding.h"

namespace orv {

std::string FileUtils::DataResFullPath(const std::string& path) {
    // The root must bring its own trailing separator: "d/res/" with "a.txt" gives "d/res/a.txt",
    // but "d/res" would give "d/resa.txt".
    return OrvDef::DataResPathNoFileProtocol() + path;
}

std::string FileUtils::DataFileFullPath(const std::string& path) {
    return OrvDef::DataPath() + "/" + path;
}

namespace {

std::string AppRes(const std::string& path) {
    return OrvDef::RelativeResPath() + path;
}

// Missing and empty files both come out as "" here; a caller that must tell them apart needs the
// byte reader, which returns nothing only for the missing one.
std::string StreamTextOrEmpty(const std::optional<engine::Bytes>& bytes) {
    return bytes ? StreamText(*bytes) : std::string();
}

}  // namespace

bool FileUtils::IsResInApp(const std::string& path) {
    return ApkUtils::IsFileExist(AppRes(path), false);
}
bool FileUtils::IsResInData(const std::string& path) {
    return datafiles::IsFile(DataResFullPath(path));
}
bool FileUtils::IsFileInApp(const std::string& path) {
    return ApkUtils::IsFileExist(path, false);
}
bool FileUtils::IsFileInData(const std::string& path) {
    return datafiles::IsFile(DataFileFullPath(path));
}

FileUtils::Bytes FileUtils::ReadResBytesInApp(const std::string& path) {
    return ApkUtils::GetFileContent(AppRes(path), false);
}
std::string FileUtils::ReadResStringInApp(const std::string& path) {
    return BytesAsText(ReadResBytesInApp(path));
}
std::optional<FileUtils::Bytes> FileUtils::ReadResBytesInData(const std::string& path) {
    return datafiles::Read(DataResFullPath(path));
}
std::string FileUtils::ReadResStringInData(const std::string& path) {
    return StreamTextOrEmpty(ReadResBytesInData(path));
}

std::optional<FileUtils::Bytes> FileUtils::ReadResBytes(const std::string& path) {
    if (IsResInData(path)) {
        return ReadResBytesInData(path);
    }
    // The test is needed because the package reader returns plain Bytes: without it a missing
    // resource would come back as an empty value and never as nothing.
    if (IsResInApp(path)) {
        return ReadResBytesInApp(path);
    }
    return std::nullopt;
}

// Repeats the lookup order of ReadResBytes and does not call it, because the text conversion
// depends on where the bytes were found, and the returned bytes no longer tell that.
std::string FileUtils::ReadResString(const std::string& path) {
    if (IsResInData(path)) {
        return ReadResStringInData(path);
    }
    if (IsResInApp(path)) {
        return ReadResStringInApp(path);
    }
    return {};
}

FileUtils::Bytes FileUtils::ReadFileBytesInApp(const std::string& path) {
    return ApkUtils::GetFileContent(path, false);
}
std::string FileUtils::ReadFileStringInApp(const std::string& path) {
    return BytesAsText(ReadFileBytesInApp(path));
}
std::optional<FileUtils::Bytes> FileUtils::ReadFileBytesInData(const std::string& path) {
    return datafiles::Read(DataFileFullPath(path));
}
std::string FileUtils::ReadFileStringInData(const std::string& path) {
    return StreamTextOrEmpty(ReadFileBytesInData(path));
}
std::optional<FileUtils::Bytes> FileUtils::ReadShareFileBytesInData(const std::string& path) {
    return datafiles::ReadShared(DataFileFullPath(path));
}
std::string FileUtils::ReadShareFileStringInData(const std::string& path) {
    return StreamTextOrEmpty(ReadShareFileBytesInData(path));
}

}  // namespace orv
