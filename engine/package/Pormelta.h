#pragma once
// The native package-reader library "pormelta", built into the engine. The
// framework binds its three C functions by name through NativeLibrary.
//
// A path names a file relative to the package asset folder
// (Application::streamingAssetsPath: "<package>!/assets" on Android, a plain
// folder elsewhere). With isLua set, the path is a script module's file path
// ("src/main.lua") and resolves under the script root, by default the
// package's resource root "Bundles/<platform>/", where packed scripts live.
//
// A missing file is no error: it does not exist, its size is 0 and reading it
// writes nothing. A path whose ".." would leave the asset folder, a directory,
// an unreadable package, a damaged entry or one above the package member
// size limit reads the same way and logs one engine console error naming
// the path.
//
// DllAUGetFileSize reads the file, verified, and keeps it for the next
// DllAUGetFileContent of the same path on the same thread, which writes
// exactly those bytes (the buffer the caller sized by it): a file that
// changes in between cannot overrun the buffer, and a damaged one is never
// reported as a size to fill. Without such a size call the whole file is
// written. All three are thread-safe.

#include <optional>
#include <string>

extern "C" {
int DllAUIsFileExist(const char* path, int isLua);
unsigned int DllAUGetFileSize(const char* path, int isLua);
void DllAUGetFileContent(const char* path, unsigned char* buffer, int isLua);
}

namespace orv::engine {

class Pormelta {
public:
    // The folder, relative to the asset folder and ending in "/", under which
    // script paths resolve. Setting an empty root restores the default.
    static std::string LuaRoot();
    static void SetLuaRoot(std::string root);

    // The location the reader opens for a path: the asset folder joined with
    // the path (under the script root with isLua), or nothing when the path
    // leaves the asset folder or no asset folder is set (with an error line).
    static std::optional<std::string> Locate(const char* path, bool isLua);
};

}  // namespace orv::engine
