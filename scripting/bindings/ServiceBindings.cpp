// The class-wide services the scripts reach directly: path roots and
// constants, file storage, byte-level files, download statuses.

#include "core/OrvDef.h"
#include "download/DownloadStatus.h"
#include "res/BinaryUtils.h"
#include "res/FileUtils.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Publishes two kinds of entries. Names, prefixes, extensions and keys are constants, handed over
// by value during registration. Paths are registered by address as read-only properties, so
// scripts cannot redirect a root by assigning to it. Several roots come in pairs: the plain name
// carries the file protocol, for loaders that expect a URL, and the NoFileProtocol one is the bare
// path, for ordinary file access. Mixing them up gives a path that the receiving call cannot open.
void BindOrvDef(bind::Registry& registry) {
    // The last argument of each entry is its description, left empty for constants. The entries
    // bound with Static are functions that a script has to call, while the paths are read like
    // fields, without parentheses.
    registry.StaticClass("OrvDef", "Platform names, path roots and framework constants.")
        .Constant("HotResDir", OrvDef::HotResDir, "")
        .Constant("ResDir", OrvDef::ResDir, "")
        .Constant("ABExt", OrvDef::ABExt, "")
        .Constant("LazyWebDownloadPrefix", OrvDef::LazyWebDownloadPrefix, "")
        .Constant("LazyLz4DownloadPrefix", OrvDef::LazyLz4DownloadPrefix, "")
        .Constant("LazyLuaDownloadPrefix", OrvDef::LazyLuaDownloadPrefix, "")
        .Constant("LuaExt", OrvDef::LuaExt, "")
        .Constant("FrameRate", OrvDef::FrameRate, "")
        .Constant("PrefLangKey", OrvDef::PrefLangKey, "")
        .Constant("PrefServerKey", OrvDef::PrefServerKey, "")
        .Constant("LangUS", OrvDef::LangUS, "")
        .Constant("LangTW", OrvDef::LangTW, "")
        .StaticReadOnly("RelativeResPath", &OrvDef::RelativeResPath,
                        "Resource root in the package.")
        .StaticReadOnly("DataResPath", &OrvDef::DataResPath, "Data resource root, file protocol.")
        .StaticReadOnly("DataResPathNoFileProtocol", &OrvDef::DataResPathNoFileProtocol,
                        "Data resource root.")
        .StaticReadOnly("AppRawPath", &OrvDef::AppRawPath, "The package's asset folder.")
        .StaticReadOnly("AppResPath", &OrvDef::AppResPath, "Package resource root, file protocol.")
        .StaticReadOnly("AppResPathNoFileProtocol", &OrvDef::AppResPathNoFileProtocol,
                        "Package resource root.")
        .StaticReadOnly("DataPath", &OrvDef::DataPath, "The writable data directory.")
        .StaticReadOnly("LogPath", &OrvDef::LogPath, "The log folder.")
        .StaticReadOnly("CrashPath", &OrvDef::CrashPath, "The crash dump folder.")
        .Static("GetBuildPlatformName", &OrvDef::GetBuildPlatformName, "The platform name.")
        .Static("GetFileProtocol", &OrvDef::GetFileProtocol, "The platform's file protocol.")
        .Static("GetDefaultLang", &OrvDef::GetDefaultLang, "The default game language.")
        .Static("GetSdkLang", &OrvDef::GetSdkLang, "The SDK's name of a game language.");
}

// The names follow a scheme that tells which file is meant. Res entries work on resources and File
// entries on plain files, InApp looks in the package and InData in the data directory.
// ReadResBytes and ReadResString have no such suffix and try the data directory first, so when
// both places hold a resource, the data copy is the one returned. Byte readers described with "or
// nil" can report a missing file that way, so scripts should test the result before using it.
void BindFileUtils(bind::Registry& registry) {
    using B = engine::Bytes;
    using S = const std::string&;
    // Bytes cross as Lua strings, which can hold any byte including zero, so binary content needs
    // no encoding. Most entries are bound by address; WriteRes and WriteFile go through lambdas
    // that take the path and the bytes and return nothing, so a script gets no result from a
    // write.
    registry.StaticClass("FileUtils", "Resource and data files (bytes are Lua strings).")
        .Static("IsResInApp", &FileUtils::IsResInApp, "A resource in the package.")
        .Static("IsResInData", &FileUtils::IsResInData, "A resource in the data directory.")
        .Static("IsFileInApp", &FileUtils::IsFileInApp, "A file in the package.")
        .Static("IsFileInData", &FileUtils::IsFileInData, "A file in the data directory.")
        .Static("ReadResBytesInApp", &FileUtils::ReadResBytesInApp, "Bytes of a package resource.")
        .Static("ReadResStringInApp", &FileUtils::ReadResStringInApp, "Text of a package resource.")
        .Static("ReadResBytesInData", &FileUtils::ReadResBytesInData,
                "Bytes of a data resource, or nil.")
        .Static("ReadResStringInData", &FileUtils::ReadResStringInData, "Text of a data resource.")
        .Static("ReadResBytes", &FileUtils::ReadResBytes,
                "Bytes of a resource (data first), or nil.")
        .Static("ReadResString", &FileUtils::ReadResString, "Text of a resource (data first).")
        .Static("ReadFileBytesInApp", &FileUtils::ReadFileBytesInApp, "Bytes of a package file.")
        .Static("ReadFileStringInApp", &FileUtils::ReadFileStringInApp, "Text of a package file.")
        .Static("ReadFileBytesInData", &FileUtils::ReadFileBytesInData,
                "Bytes of a data file, or nil.")
        .Static("ReadFileStringInData", &FileUtils::ReadFileStringInData, "Text of a data file.")
        .Static("ReadShareFileBytesInData", &FileUtils::ReadShareFileBytesInData,
                "Bytes of a shared data file, or nil.")
        .Static("ReadShareFileStringInData", &FileUtils::ReadShareFileStringInData,
                "Text of a shared data file.")
        .Static("DeleteRes", &FileUtils::DeleteRes, "Deletes a data resource.")
        .Static("DeleteFile", &FileUtils::DeleteFile, "Deletes a data file.")
        .Static("DeleteResDirectory", &FileUtils::DeleteResDirectory, "Deletes a resource folder.")
        .Static("DeleteFileDirectory", &FileUtils::DeleteFileDirectory, "Deletes a data folder.")
        .Static("CopyRes", &FileUtils::CopyRes, "Copies a resource.")
        .Static("CopyFile", &FileUtils::CopyFile, "Copies a data file.")
        .Static("CopyRes2File", &FileUtils::CopyRes2File, "Copies a resource to a data file.")
        .Static("CopyFile2Res", &FileUtils::CopyFile2Res, "Copies a data file to a resource.")
        .Static("CopyResDirectory", &FileUtils::CopyResDirectory, "Copies a resource folder.")
        .Static("CopyFileDirectory", &FileUtils::CopyFileDirectory, "Copies a data folder.")
        .Static("CopyRes2FileDirectory", &FileUtils::CopyRes2FileDirectory,
                "Copies a resource folder to a data folder.")
        .Static("CopyFile2ResDirectory", &FileUtils::CopyFile2ResDirectory,
                "Copies a data folder to a resource folder.")
        .Static(
            "WriteRes", [](S path, const B& bytes) { FileUtils::WriteRes(path, bytes); },
            "Writes a data resource.")
        .Static(
            "WriteFile", [](S path, const B& bytes) { FileUtils::WriteFile(path, bytes); },
            "Writes a data file.")
        .Static("CreateResDirectory", &FileUtils::CreateResDirectory, "Creates a resource folder.")
        .Static("CreateFileDirectory", &FileUtils::CreateFileDirectory, "Creates a data folder.")
        .Static("ListFiles", &FileUtils::ListFiles, "File names of a data folder, as JSON.")
        .Static("DataResFullPath", &FileUtils::DataResFullPath, "Full path of a data resource.")
        .Static("DataFileFullPath", &FileUtils::DataFileFullPath, "Full path of a data file.");
}

// The functions belong to a singleton, so each lambda fetches Instance() when the script calls it.
// Registration itself does not touch the instance. Scripts see plain static functions and never
// handle the object, which keeps its lifetime entirely on the C++ side.
void BindBinaryUtils(bind::Registry& registry) {
    using S = const std::string&;
    // RemoveFile, ExistFile and CopyFile hand their C++ result back to the script, but WriteFile
    // returns nothing. A script that must know whether the file is there after a write can ask
    // ExistFile.
    registry.StaticClass("BinaryUtils", "Byte-level data files (bytes are Lua strings).")
        .Static(
            "ReadFile", [](S path) { return BinaryUtils::Instance().ReadFile(path); },
            "Bytes of a data file, or nil.")
        .Static(
            "WriteFile",
            [](S path, const engine::Bytes& b) { BinaryUtils::Instance().WriteFile(path, b); },
            "Writes a data file.")
        .Static(
            "RemoveFile", [](S path) { return BinaryUtils::Instance().RemoveFile(path); },
            "Deletes a data file.")
        .Static(
            "ExistFile", [](S path) { return BinaryUtils::Instance().ExistFile(path); },
            "Whether a data file exists.")
        .Static(
            "CopyFile", [](S src, S dest) { return BinaryUtils::Instance().CopyFile(src, dest); },
            "Copies a data file.");
}

// Scripts compare the status given to a download callback with these names instead of bare
// numbers. Progress stands apart from the other two, as it reports a download still running.
void BindDownloadStatus(bind::Registry& registry) {
    // The values are cast from the C++ enum, so reordering it changes both sides together.
    registry.Enum("DownloadStatus", "The status of download callbacks.")
        .Value("Progress", static_cast<int>(DownloadStatus::Progress))
        .Value("Success", static_cast<int>(DownloadStatus::Success))
        .Value("Failed", static_cast<int>(DownloadStatus::Failed));
}

}  // namespace orv
