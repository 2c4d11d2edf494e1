/*
 * Checks when scheduled notifications are cancelled, using ids kept in the preference store as
 * text separated by "|". The ids are read at start and again on resume, and the stored list is
 * emptied afterwards. Pause changes also reach a script callback, which Reset drops. The ids must
 * be stored before Boot() or before the resume that is to cancel them.
 */
#include <gtest/gtest.h>

#include "engine/PreferenceStore.h"
#include "engine/native/LocalNotifications.h"
#include "platform/OrvNotification.h"
#include "tests/platform/SdkFixture.h"

namespace orv {

namespace {

using engine::LocalNotifications;
using engine::PreferenceStore;

class OrvNotificationTest : public test::SdkFixture {
protected:
    void TearDown() override { PreferenceStore::DeleteAll(); }
};

TEST_F(OrvNotificationTest, StartCancelsEveryStoredIdThatIsANumber) {
    // "x", the empty entry and 99999999999, which doesn't fit an int, are skipped. " 12 " is read
    // despite its spaces, and -4 counts as a number.
    PreferenceStore::SetString("pormelta_notify_ids", "3|x|7| 12 ||-4|99999999999");
    Boot();
    EXPECT_EQ((std::vector<int>{3, 7, 12, -4}), LocalNotifications::Cancelled());
    EXPECT_TRUE(PreferenceStore::HasKey("pormelta_notify_ids"));
    EXPECT_EQ("", PreferenceStore::GetString("pormelta_notify_ids", "absent"));

    // Durable once the frame has ended.
    PreferenceStore::Close();
    EXPECT_EQ("", PreferenceStore::GetString("pormelta_notify_ids", "absent"));
}

TEST_F(OrvNotificationTest, PauseGoesToTheScriptsAndResumeClearsTheNotifications) {
    Boot();
    auto* notification = OrvNotification::Instance();
    ASSERT_NE(nullptr, notification);
    std::vector<bool> pauses;
    notification->onAppPause = [&](bool paused) { pauses.push_back(paused); };

    PreferenceStore::SetString("pormelta_notify_ids", "5");
    game.GetPlayer().SetPaused(true);
    EXPECT_TRUE(LocalNotifications::Cancelled().empty());
    game.GetPlayer().SetPaused(false);
    EXPECT_EQ((std::vector<bool>{true, false}), pauses);
    EXPECT_EQ((std::vector<int>{5}), LocalNotifications::Cancelled());

    // A reset forgets the scripts' callback.
    notification->Reset();
    game.GetPlayer().SetPaused(true);
    EXPECT_EQ(2u, pauses.size());
}

}  // namespace

}  // namespace orv
