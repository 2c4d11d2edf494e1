/*
 * Publishes the file helpers as one script table whose names combine two choices. Res or File
 * separates resources from plain files, and InApp or InData separates the package from the data
 * directory; the InApp entries are all checks and reads. ReadResBytes and ReadResString name no
 * place because they look in the data directory first, so a data copy of a resource wins over the
 * packaged one.
 */
#include <string>

#include "res/FileUtils.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Entries given as bare function pointers take their arguments in the order FileUtils declares
// them, so a changed C++ signature changes the script call without an edit here. Giving such a
// function a second overload makes its plain address ambiguous, and its entry then needs a lambda
// or a cast.
void BindFileUtils(bind::Registry& registry) {
    using B = engine::Bytes;
    using S = const std::string&;
    // In the copy names the 2 reads as "to": CopyRes2File goes from a resource to a data file,
    // CopyFile2Res the other way. The byte reads described with "or nil" let a script tell a
    // missing file from an empty one. The text reads promise no nil, so a script that must know
    // calls IsResInData or IsFileInData first.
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

}  // namespace orv
