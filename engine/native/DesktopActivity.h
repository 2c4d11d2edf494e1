#pragma once
// The activity of a desktop run (`orv run`): answers from the real machine
// where that makes sense and records every call.
//   "getLang"            the language of the environment's locale ("en_US")
//   "getDeviceID"        SystemInfo::deviceUniqueIdentifier (stable per machine)
//   "getScreenWidth/Height"  Screen
//   "getKeyboardHeight"  Screen::height: no soft keyboard covers the screen
//   "read/write/deleteSdcardFile"  files of the shared-storage folder
//   "quitGame"           Application::Quit()
// Any other method answers no value (an empty or zero result).

#include <filesystem>
#include <optional>
#include <string>

#include "engine/native/RecordingActivity.h"

namespace orv::engine {

class DesktopActivity : public RecordingActivity {
public:
    static constexpr const char* SharedStorageFolder = "SharedStorage";

    // The shared storage is sharedStorageDir, or by default the folder
    // SharedStorageFolder of Application::persistentDataPath at each call.
    explicit DesktopActivity(std::string sharedStorageDir = {});

    // "en_US.UTF-8@euro" -> "en_US"; "C", "POSIX" and "" -> "".
    static std::string LanguageFromLocale(const std::string& locale);
    // The language of the environment: LC_ALL, else LC_MESSAGES, else LANG.
    static std::string EnvironmentLanguage();

    std::filesystem::path SharedStorageDir() const;
    // A path of the shared storage ("a/b.txt", a leading "/" ignored); none
    // for a path that leaves the folder.
    std::optional<std::filesystem::path> SharedStoragePath(const std::string& path) const;

protected:
    NativeValue Answer(const std::string& method, const std::vector<NativeValue>& args) override;

private:
    std::string ReadSharedFile(const std::string& path) const;
    bool WriteSharedFile(const std::string& path, const std::string& content) const;
    bool DeleteSharedFile(const std::string& path) const;

    std::string _sharedStorageDir;
};

}  // namespace orv::engine
