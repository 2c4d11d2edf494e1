#pragma once
// File access for resources and data files, used by the scripts and by the
// framework. Reads come from two places, writes go to one:
//   Res operations   the resource root: in the package RelativeResPath + path
//                    (through ApkUtils), in the data directory
//                    DataResPathNoFileProtocol + path (nothing in between);
//   File operations  the data directory: DataPath + "/" + path; their package
//                    variants hand the path to ApkUtils unchanged.
// A data-directory copy of a resource always shadows the package copy.
//
// Paths are used as given: no case folding, no stripping, no ".." check (the
// scripts name their own files; see core/PathCheck.h for outside input).
// Text read from the data directory goes through StreamText (byte-order mark
// removed), text from the package through BytesAsText (kept); text is written
// as UTF-8 without a mark.
//
// A missing file is reported by the result (nothing, "", false). Other
// input/output failures (permissions, a full disk) throw
// std::filesystem::filesystem_error naming the path. Main thread, or any
// thread that does not race another writer of the same files.

#include <optional>
#include <string>

#include "engine/Bytes.h"

namespace orv {

class FileUtils {
public:
    using Bytes = engine::Bytes;

    static bool IsResInApp(const std::string& path);
    static bool IsResInData(const std::string& path);
    static bool IsFileInApp(const std::string& path);
    static bool IsFileInData(const std::string& path);

    // Package reads make no existence test: a missing file reads as empty.
    static Bytes ReadResBytesInApp(const std::string& path);
    static std::string ReadResStringInApp(const std::string& path);
    static std::optional<Bytes> ReadResBytesInData(const std::string& path);
    static std::string ReadResStringInData(const std::string& path);
    // The data copy, else the package copy, else nothing / "".
    static std::optional<Bytes> ReadResBytes(const std::string& path);
    static std::string ReadResString(const std::string& path);
    static Bytes ReadFileBytesInApp(const std::string& path);
    static std::string ReadFileStringInApp(const std::string& path);
    static std::optional<Bytes> ReadFileBytesInData(const std::string& path);
    static std::string ReadFileStringInData(const std::string& path);
    // Readable while another writer holds the file open (the log file).
    static std::optional<Bytes> ReadShareFileBytesInData(const std::string& path);
    static std::string ReadShareFileStringInData(const std::string& path);

    // True when the file (or directory, recursively) existed and was deleted.
    static bool DeleteRes(const std::string& path);
    static bool DeleteFile(const std::string& path);
    static bool DeleteResDirectory(const std::string& path);
    static bool DeleteFileDirectory(const std::string& path);

    // False when the source file is missing; the destination's folder is
    // created and an existing destination overwritten.
    static bool CopyRes(const std::string& src, const std::string& dest);
    static bool CopyFile(const std::string& src, const std::string& dest);
    static bool CopyRes2File(const std::string& src, const std::string& dest);
    static bool CopyFile2Res(const std::string& src, const std::string& dest);

    // False when the source directory is missing (or the destination lies
    // inside it, which would copy without end).
    static bool CopyResDirectory(const std::string& src, const std::string& dest);
    static bool CopyFileDirectory(const std::string& src, const std::string& dest);
    static bool CopyRes2FileDirectory(const std::string& src, const std::string& dest);
    static bool CopyFile2ResDirectory(const std::string& src, const std::string& dest);
    // Full paths. Files and folders of src, recursively, into dest.
    static bool CopyDirectoryInternal(const std::string& src, const std::string& dest);

    // The file's folder is created; the file replaced whole.
    static void WriteRes(const std::string& path, const Bytes& bytes);
    static void WriteRes(const std::string& path, const std::string& content);
    static void WriteFile(const std::string& path, const Bytes& bytes);
    static void WriteFile(const std::string& path, const std::string& content);

    static void CreateResDirectory(const std::string& path);
    static void CreateFileDirectory(const std::string& path);

    // The bare names of the files (not folders) directly inside the data
    // directory folder, as a JSON array text: ["a.txt","b.txt"]; "[]" when
    // the folder is missing or has no files.
    static std::string ListFiles(const std::string& path);

    // Full paths under the two data roots.
    static std::string DataResFullPath(const std::string& path);
    static std::string DataFileFullPath(const std::string& path);
};

}  // namespace orv
