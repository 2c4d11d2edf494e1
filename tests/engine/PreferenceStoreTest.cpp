/*
 * Exercises the static PreferenceStore against a file in a temporary directory. Values set during
 * a frame sit in memory until CommitFrame writes them out, so the tests commit, then close and
 * open the store again to prove that what they read came from the file. The store belongs to the
 * whole process, so the fixture opens it before each test and closes it afterwards. Other tests
 * cover a killed process, opening on first use, and a directory that cannot be opened.
 */
#include "engine/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/Recorder.h"
#include "tests/support/ErrorLines.h"
#include "tests/support/TempDir.h"

namespace orv::engine {
namespace {

using test::AddRecorder;
using test::Log;
using test::Recorder;

// The directory member outlives TearDown, so the store is closed before its directory object is
// destroyed.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PreferenceStore::Open(_dir.Str())); }
    void TearDown() override { PreferenceStore::Close(); }
    // Closes and opens the same file, as a new process would.
    void Reopen() {
        // Callers commit before this, so the tests do not depend on what Close does with pending
        // values. A failed assertion below returns from Reopen only, and the calling test would go
        // on.
        PreferenceStore::Close();
        ASSERT_TRUE(PreferenceStore::Open(_dir.Str()));
    }

    orv::test::TempDir _dir;
};

using orv::test::ErrorLines;

TEST_F(PreferenceStoreTest, ValuesAreTypedAndSurviveReopening) {
    PreferenceStore::SetInt("count", -42);
    PreferenceStore::SetFloat("Vorta.Music.Volume", 0.75f);
    // A whole number must still come back as a float, so its type has to reach the file along with
    // the value.
    PreferenceStore::SetFloat("whole", 2.0f);
    PreferenceStore::SetString("__version__", "1.2.3");
    // The explicit length keeps the zero byte and the b; a plain literal would end at the zero.
    PreferenceStore::SetString("binary", std::string("a\0b", 3));
    PreferenceStore::SetString("empty", "");
    PreferenceStore::CommitFrame();
    Reopen();
    EXPECT_EQ(-42, PreferenceStore::GetInt("count"));
    EXPECT_EQ(0.75f, PreferenceStore::GetFloat("Vorta.Music.Volume"));
    EXPECT_EQ(2.0f, PreferenceStore::GetFloat("whole"));
    EXPECT_EQ("1.2.3", PreferenceStore::GetString("__version__"));
    EXPECT_EQ(std::string("a\0b", 3), PreferenceStore::GetString("binary"));
    EXPECT_TRUE(PreferenceStore::HasKey("empty"));
    // An empty string is a stored value, so the default must not replace it.
    EXPECT_EQ("", PreferenceStore::GetString("empty", "default"));
    // Missing keys and keys of another type give the default.
    EXPECT_EQ(7, PreferenceStore::GetInt("missing", 7));
    // The key holds 2.0f, which would convert to 2 exactly, yet a read as another type gives 7 and
    // no conversion.
    EXPECT_EQ(7, PreferenceStore::GetInt("whole", 7));
    EXPECT_EQ(1.5f, PreferenceStore::GetFloat("count", 1.5f));
    EXPECT_EQ("d", PreferenceStore::GetString("count", "d"));
    EXPECT_FALSE(PreferenceStore::HasKey("missing"));
}

TEST_F(PreferenceStoreTest, OverwritingDeletingAndDeletingAllReachTheFile) {
    PreferenceStore::SetInt("a", 1);
    PreferenceStore::SetInt("b", 2);
    PreferenceStore::SetInt("c", 3);
    PreferenceStore::CommitFrame();
    // The same key changes type here, so the old integer must go: the later GetInt gives 0 and not
    // 1.
    PreferenceStore::SetString("a", "now text");
    PreferenceStore::DeleteKey("b");
    PreferenceStore::CommitFrame();
    Reopen();
    EXPECT_EQ("now text", PreferenceStore::GetString("a"));
    EXPECT_EQ(0, PreferenceStore::GetInt("a"));
    EXPECT_FALSE(PreferenceStore::HasKey("b"));
    EXPECT_EQ(3, PreferenceStore::GetInt("c"));

    // Deleting everything, then writing again within one frame.
    PreferenceStore::DeleteAll();
    // The order within the frame matters: if the commit applied the deletion last, this value
    // would be lost with the rest.
    PreferenceStore::SetInt("after", 9);
    // Reads see the deletion at once, before the commit.
    EXPECT_FALSE(PreferenceStore::HasKey("c"));
    PreferenceStore::CommitFrame();
    Reopen();
    EXPECT_FALSE(PreferenceStore::HasKey("a"));
    EXPECT_FALSE(PreferenceStore::HasKey("c"));
    EXPECT_EQ(9, PreferenceStore::GetInt("after"));
}

TEST_F(PreferenceStoreTest, KeysAreDataNotSql) {
    // Quotes, a statement terminator, wildcard characters and non-ASCII text each have to pass
    // through as plain key text. Key i gets the value i + 1, so keys[4] reads back as 5.
    const std::string keys[] = {"it's", "a\"b", "x'); DROP TABLE prefs; --", "%_*", "日本語"};
    int n = 0;
    for (const auto& key : keys) {
        PreferenceStore::SetInt(key, ++n);
    }
    PreferenceStore::SetInt("other", 100);
    PreferenceStore::CommitFrame();
    // Only the key spelled exactly like this may go; the neighbours are read back below to show
    // it.
    PreferenceStore::DeleteKey("%_*");
    PreferenceStore::CommitFrame();
    Reopen();
    EXPECT_EQ(1, PreferenceStore::GetInt(keys[0]));
    EXPECT_EQ(3, PreferenceStore::GetInt(keys[2]));
    EXPECT_FALSE(PreferenceStore::HasKey("%_*"));
    EXPECT_EQ(5, PreferenceStore::GetInt(keys[4]));
    EXPECT_EQ(100, PreferenceStore::GetInt("other"));
}

TEST_F(PreferenceStoreTest, AValueWrittenDuringAFrameSurvivesAProcessKilledAfterIt) {
    // Closed before the fork so that parent and child do not share one open store.
    PreferenceStore::Close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A test failure recorded in the child would stay in the child's copy of memory, so the
        // parent judges by the exit status and the file alone.
        PreferenceStore::Open(_dir.Str());
        Player player;
        Log log;
        Recorder* writer = AddRecorder(SceneObject::Create("writer"), log);
        writer->onUpdate = [](Recorder&) {
            PreferenceStore::SetString("__IS__UPDATING__", "1");
            PreferenceStore::SetInt("frame", 1);
        };
        // The hook writes during Update and nothing here calls CommitFrame, so the values survive
        // only if Frame commits them itself.
        player.Frame(0.02f);
        // Written after the frame ended: not promised to survive.
        PreferenceStore::SetInt("frame", 2);
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to save
        // anything.
        raise(SIGKILL);
        // Reached only if the signal failed; a normal exit then makes the WIFSIGNALED check fail.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(PreferenceStore::Open(_dir.Str()));
    EXPECT_EQ("1", PreferenceStore::GetString("__IS__UPDATING__"));
    // The value of the committed frame, not the 2 that was still in memory when the process died.
    EXPECT_EQ(1, PreferenceStore::GetInt("frame"));
}

TEST_F(PreferenceStoreTest, OpensOnFirstUseInThePersistentDataDirectory) {
    PreferenceStore::Close();
    orv::test::TempDir data;
    std::string saved = Application::persistentDataPath;
    // The nested folder does not exist yet, so the store has to create it.
    Application::persistentDataPath = (data / "nested").string();
    // No Open comes first: this write is what opens the store.
    PreferenceStore::SetInt("first", 1);
    EXPECT_EQ(Application::persistentDataPath, PreferenceStore::OpenDirectory());
    PreferenceStore::CommitFrame();
    EXPECT_TRUE(std::filesystem::exists(data / "nested" / PreferenceStore::FileName));
    PreferenceStore::Close();
    // The path is a global, so it is put back before the assertion below, which could leave the
    // test early.
    Application::persistentDataPath = saved;
    ASSERT_TRUE(PreferenceStore::Open((data / "nested").string()));
    EXPECT_EQ(1, PreferenceStore::GetInt("first"));
}

TEST_F(PreferenceStoreTest, AnUnopenableDirectoryKeepsValuesInMemoryUntilAStoreOpens) {
    PreferenceStore::Close();
    // A path below a regular file can never be a directory, so the open fails whatever the user's
    // permissions.
    auto blocker = _dir.Write("blocker", "a file, not a folder");
    {
        ErrorLines errors;
        EXPECT_FALSE(PreferenceStore::Open((blocker / "sub").string()));
        ASSERT_EQ(1u, errors.Lines().size());
        EXPECT_NE(std::string::npos, errors.Lines()[0].find("PreferenceStore: cannot open"));
    }
    PreferenceStore::SetInt("kept", 5);
    // With no store open, a commit must keep the value and not drop it as written.
    PreferenceStore::CommitFrame();
    EXPECT_EQ(5, PreferenceStore::GetInt("kept"));
    ASSERT_TRUE(PreferenceStore::Open(_dir.Str()));
    EXPECT_EQ(5, PreferenceStore::GetInt("kept"));
    // The value set before the store opened is still pending, and this commit is what carries it
    // into the file.
    PreferenceStore::CommitFrame();
    Reopen();
    EXPECT_EQ(5, PreferenceStore::GetInt("kept"));
}

}  // namespace
}  // namespace orv::engine
