/*
 * Checks an activity that answers native calls from the local machine: the language from the
 * locale, sizes from Screen, quitting through Application, and files in a folder below the
 * persistent data path. The tests change process-wide state, so they restore or reset it before
 * they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/Application.h"
#include "engine/Screen.h"
#include "engine/SystemInfo.h"
#include "engine/native/DesktopActivity.h"
#include "tests/support/TempDir.h"

namespace orv::engine {

namespace {

TEST(NativeDesktopActivity, LanguageComesFromTheLocale) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The encoding after a dot and the modifier after an at sign are dropped. C and POSIX name no
    // language and give an empty string.
    const Case cases[] = {
        {"en_US.UTF-8", "en_US"},
        {"zh_HK", "zh_HK"},
        {"de_DE@euro", "de_DE"},
        {"C", ""},
        {"POSIX", ""},
        {"C.UTF-8", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.language, DesktopActivity::LanguageFromLocale(c.locale)) << c.locale;
    }

    const char* saved = std::getenv("LC_ALL");
    // Copied because setenv may invalidate the text that getenv points to.
    std::string savedText = saved ? saved : "";
    // LC_ALL takes precedence over the other locale variables, so the machine's own LANG does not
    // affect the result.
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    DesktopActivity activity;
    EXPECT_EQ("pt_BR", activity.Call<std::string>("getLang"));
    if (saved) {
        setenv("LC_ALL", savedText.c_str(), 1);
    } else {
        // Setting an empty value would not be the same as having no variable.
        unsetenv("LC_ALL");
    }
}

TEST(NativeDesktopActivity, AnswersFromTheMachineAndRecordsEverything) {
    Screen::SetResolution(1280, 720, false);
    DesktopActivity activity;
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier, activity.Call<std::string>("getDeviceID"));
    // Without this check the comparison above would also pass with two empty identifiers.
    EXPECT_FALSE(activity.Call<std::string>("getDeviceID").empty());
    EXPECT_EQ(1280, activity.Call<int>("getScreenWidth"));
    EXPECT_EQ(720, activity.Call<int>("getScreenHeight"));
    EXPECT_EQ(720, activity.Call<int>("getKeyboardHeight"));
    EXPECT_FALSE(activity.Call<bool>("isPad"));
    EXPECT_EQ("", activity.Call<std::string>("popLocalIntentMsg"));
    activity.Call("fbLogin");
    // Repeated calls count one by one: getDeviceID was asked twice, and six other methods once.
    EXPECT_EQ(8u, activity.Calls().size());
    EXPECT_EQ("fbLogin", activity.Calls().back().method);
    Screen::Reset();

    // Cleared first, so that a value left by earlier code cannot make the check pass.
    Application::quitRequested = false;
    activity.Call("quitGame");
    EXPECT_TRUE(Application::quitRequested);
    Application::quitRequested = false;
}

TEST(NativeDesktopActivity, SharedStorageIsAFolderNoPathLeaves) {
    test::TempDir data;
    const std::string savedData = Application::persistentDataPath;
    Application::persistentDataPath = data.Str();
    DesktopActivity activity;

    EXPECT_EQ("", activity.Call<std::string>("readSdcardFile", "game.lang"));
    // The folder dir does not exist yet, so writing has to create it.
    EXPECT_TRUE(activity.Call<bool>("writeSdcardFile", "dir/game.lang", "zh_tw"));
    EXPECT_EQ("zh_tw", activity.Call<std::string>("readSdcardFile", "dir/game.lang"));
    // A leading slash is taken as relative to the shared folder, not as the root of the file
    // system.
    EXPECT_EQ("zh_tw", activity.Call<std::string>("readSdcardFile", "/dir/game.lang"));
    std::ifstream file(data / "SharedStorage/dir/game.lang");
    EXPECT_TRUE(file.good());

    // The second path starts inside the folder and climbs out of it. The empty path and the lone
    // slash name the folder itself and no file in it.
    for (const char* escape : {"../outside.txt", "dir/../../outside.txt", "", "/"}) {
        EXPECT_FALSE(activity.Call<bool>("writeSdcardFile", escape, "x")) << escape;
        EXPECT_EQ("", activity.Call<std::string>("readSdcardFile", escape)) << escape;
    }
    // This is where the first path would have landed, one level above SharedStorage.
    EXPECT_FALSE(std::filesystem::exists(data / "outside.txt"));

    EXPECT_TRUE(activity.Call<bool>("deleteSdcardFile", "dir/game.lang"));
    // The file is already gone, so deleting it again reports false. The next line shows that a
    // folder is refused as well.
    EXPECT_FALSE(activity.Call<bool>("deleteSdcardFile", "dir/game.lang"));
    EXPECT_FALSE(activity.Call<bool>("deleteSdcardFile", "dir"));
    Application::persistentDataPath = savedData;
}

}  // namespace

}  // namespace orv::engine
