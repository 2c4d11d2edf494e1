// The framework's windows from their built-in templates on the booted first
// scene: showing, callbacks, closing, the loading bar and the ban countdown.

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/GameFixture.h"
#include "toolkit/UIButton.h"
#include "toolkit/UICamera.h"
#include "toolkit/UITexture.h"
#include "ui/windows/UIAccountBanned.h"
#include "ui/windows/UIAlert.h"
#include "ui/windows/UILoading.h"
#include "ui/windows/UIManager.h"
#include "ui/windows/UISplash.h"
#include "ui/windows/UIUpdateAnnounce.h"
#include "ui/windows/WindowParts.h"

namespace orv {
namespace {

// Boots the game into its first scene and works its windows through UIManager. The constructor
// runs three frames, after which the splash has gone and the loading window is open, and several
// tests start from that state. Tests then show windows, answer them by a real touch or by calling
// their handlers, advance frames and read the widgets. The last test needs no scene, as it checks
// two static text helpers.
class WindowsTest : public ::testing::Test {
protected:
    WindowsTest() {
        game.Boot();
        game.Frames(3);  // splash, then the loading window
    }

    // The screen point of a window child's centre, through the UI camera.
    engine::Vector2 ScreenOf(engine::SceneObject* object) {
        // Needs the booted scene, where the object tagged LUi has a child named Camera.
        engine::Camera* camera = engine::SceneObject::FindWithTag("LUi")
                                     ->GetTransform()
                                     ->Find("Camera")
                                     ->GetSceneObject()
                                     ->GetComponent<engine::Camera>();
        const engine::Vector3 p = camera->WorldToScreenPoint(object->GetTransform()->Position());
        // The depth is dropped, since touches and raycasts take a flat screen point.
        return {p.x, p.y};
    }

    test::GameFixture game;
};

TEST_F(WindowsTest, EveryWindowShowsFromItsTemplateAndCloseAllDestroysThem) {
    EXPECT_TRUE(UIManager::IsOpen("ui_loading"));
    EXPECT_FALSE(UIManager::IsOpen("ui_splash"));
    std::vector<UIBase*> shown = {
        UIManager::ShowConfirmAlert("t", "m", "ok", false, nullptr, nullptr),
        UIManager::ShowBanned("t", "m", "m2", "{}", "y", "n", nullptr),
        UIManager::ShowUpdateAnnounce("t", "m", "banner.png", "go", nullptr),
        UIManager::ShowAutoRepairRes("t", "m", "1", "2", "3", "4", "5", "m2", "m3", "y", nullptr),
        UIManager::ShowKoInform(nullptr),
    };
    for (UIBase* window : shown) {
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(UIManager::IsOpen(window->UIName));
    }
    // The same window again: the registered one, initialised again.
    EXPECT_EQ(UIManager::ShowLoading(), UIManager::GetUIComponent("ui_loading"));
    // Taken before the windows close: a Ref turns false once its object is destroyed, while the
    // raw pointers in the list could not tell.
    engine::Ref<engine::SceneObject> alertObject = shown[0]->GetSceneObject();
    UIManager::CloseAll();
    for (const char* name : {"ui_loading", "ui_alert", "ui_account_banned", "ui_ko_inform"}) {
        EXPECT_FALSE(UIManager::IsOpen(name)) << name;
    }
    // No frame has run since CloseAll, so the object has to be destroyed at once and not at the
    // end of a frame.
    EXPECT_FALSE(alertObject);
}

// The banner image would hide the text it sits over.
TEST_F(WindowsTest, TheUpdateBannerLeavesTheTextsAndTheButtonClear) {
    auto* announce = UIManager::ShowUpdateAnnounce("t", "m", "banner.png", "go", nullptr);
    ASSERT_NE(announce, nullptr);
    game.Frame();
    // Every bounds here is asked for with null, which puts the banner, texts and button in one
    // common space where they can be compared.
    const engine::Bounds banner = announce->BannerTexture->RelativeBounds(nullptr);
    const toolkit::UIWidget* button = announce->YesButton->GetComponent<toolkit::UITexture>();
    // The casts give the list one element type, because the labels and the button's texture are of
    // different classes.
    for (const toolkit::UIWidget* other :
         {static_cast<const toolkit::UIWidget*>(announce->TitleLabel.Get()),
          static_cast<const toolkit::UIWidget*>(announce->MessageLabel.Get()), button}) {
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(banner.Intersects(other->RelativeBounds(nullptr))) << other->Name();
    }
}

TEST_F(WindowsTest, AnAlertsButtonsAnswerAfterTheWindowCloses) {
    std::vector<bool> answers;
    int closes = 0;
    // The fifth argument decides whether the close button shows; the confirm alert below passes
    // false and expects it hidden.
    UIAlert* alert = UIManager::ShowAlert(
        "Title", "Message", "Yes", "No", true,
        [&](bool yes) {
            EXPECT_FALSE(UIManager::IsOpen("ui_alert"));
            answers.push_back(yes);
        },
        [&] { ++closes; });
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->YesButton->GetTransform()->LocalPosition().x, -225);
    EXPECT_EQ(alert->NoButton->GetTransform()->LocalPosition().x, 225);
    EXPECT_EQ(alert->TitleLabel->text(), "Title");
    game.Frame();

    // A real tap on the yes button.
    const engine::Vector2 yes = ScreenOf(alert->YesButton.Get());
    toolkit::UIHit hit;
    // Checked before touching, so a button covered by another widget is reported by that widget's
    // name and not merely as a missing answer.
    ASSERT_TRUE(toolkit::UICamera::Raycast(yes, hit));
    EXPECT_EQ(hit.object, alert->YesButton.Get()) << hit.object->Name();
    engine::Input::BeginTouch(0, yes);
    game.Frame();
    engine::Input::EndTouch(0, yes);
    game.Frames(2);
    // Comparing the whole list also rules out a second answer from the same tap.
    EXPECT_EQ(answers, std::vector<bool>{true});

    alert = UIManager::ShowConfirmAlert(
        "T", "M", "OK", false, [&](bool y) { answers.push_back(y); }, [&] { ++closes; });
    EXPECT_FALSE(alert->NoButton->ActiveSelf());
    EXPECT_FALSE(alert->CloseButton->ActiveSelf());
    // The clicked object is the title label, not the yes button, and that is answered with false.
    alert->OnClick(alert->TitleLabel->GetSceneObject());
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    UIManager::ShowAlert("T", "M", "Y", "N", true, nullptr, [&] { ++closes; })->OnClickClose();
    // The two answered alerts also had a close callback, so a count of 1 shows that answering does
    // not run it and OnClickClose does.
    EXPECT_EQ(closes, 1);
}

TEST_F(WindowsTest, TheLoadingBarApproachesItsTargetAndSlowsNearIt) {
    UILoading* loading = static_cast<UILoading*>(UIManager::GetUIComponent("ui_loading"));
    ASSERT_NE(loading, nullptr);
    // The template's 0.12 is drawn once the bar's widgets have their sizes.
    EXPECT_EQ(loading->ProgressSlider->foregroundWidget->width(), 117);
    // The bar shows 0.12 + 0.88 * progress, so a progress of 0 still fills 0.12 of it.
    UIManager::SetLoadingProgress(0.0f, false);
    EXPECT_NEAR(loading->ProgressSlider->value(), 0.12f, 1e-6);
    // The bar is 974 wide and centred, so its left end is at -487 and the effect sits at 116.88 -
    // 487 = -370.12.
    EXPECT_NEAR(loading->ProgressEffectTrans->LocalPosition().x, 0.12f * 974 - 487, 1e-3);
    // Heads for progress 0.5 at 0.2 per second, which the bar shows as 0.12 + 0.88 * 0.5 = 0.56.
    UIManager::SetLoadingProgress(0.5f, 0.2f, false);
    float previous = 0.12f;
    float fastStep = 0, slowStep = 1;
    // At 30 frames a second this is over 13 seconds. An even speed would need 2.5, so there is
    // ample time for the slow end.
    for (int i = 0; i < 400; ++i) {
        game.Frame();
        const float value = loading->ProgressSlider->value();
        const float step = value - previous;
        // The largest step is taken well before the target and the smallest close to it. Frames
        // after arrival have a step of 0 and are left out, or they would always win as the
        // smallest.
        if (previous < 0.3f) {
            fastStep = std::max(fastStep, step);
        } else if (previous > 0.45f && step > 0) {
            slowStep = std::min(slowStep, step);
        }
        previous = value;
    }
    EXPECT_NEAR(previous, 0.56f, 1e-4);
    // 0.2 progress per second at 30 frames: 0.2 * 0.88 / 30 shown per frame.
    EXPECT_NEAR(fastStep, 0.2f * 0.88f / 30, 1e-3);
    // slowStep starts at 1, so this also fails if no step was seen near the target.
    EXPECT_LT(slowStep, fastStep);
}

TEST_F(WindowsTest, AMutedLoadingWindowShowsTheMuteTexture) {
    // Stored before ShowLoading, which initialises the open window again and so picks the setting
    // up.
    engine::PreferenceStore::SetInt("__LOADING_MUTE__", 1);
    UILoading* loading = UIManager::ShowLoading();
    ASSERT_NE(loading, nullptr);
    auto* face = loading->MuteBtn->GetComponent<toolkit::UITexture>();
    EXPECT_EQ(face->mainTexture(), loading->MuteTexture.Get());
    loading->ToggleMute();
    // The default of -1 tells a stored 0 from a key that is missing.
    EXPECT_EQ(engine::PreferenceStore::GetInt("__LOADING_MUTE__", -1), 0);
    EXPECT_EQ(face->mainTexture(), loading->UnMuteTexture.Get());
}

TEST_F(WindowsTest, TheBanCountdownFormatsTheRemainingTimeEachSecond) {
    // The countdown starts from ban_time, 61 seconds, and fills {1}. The ban_until_time of 5 does
    // not appear in the text.
    UIAccountBanned* banned = UIManager::ShowBanned(
        "T", "M", "M2",
        R"({"player_name": "Name", "player_name_v": "Kim", "ban_until_time": 5,
            "ban_time": 61, "ban_until": "until {1} {2}"})",
        "Y", "N", nullptr);
    ASSERT_NE(banned, nullptr);
    game.Frame();
    EXPECT_EQ(banned->PlayerNameLabel2->text(), "Kim");
    // Unknown placeholders stay as written.
    EXPECT_EQ(banned->MessageLabel3->text(), "until 00:01:01 {2}");
    // At 30 frames a second, 31 frames go just past one second, so the text steps once from 61 to
    // 60 seconds.
    game.Frames(31);
    EXPECT_EQ(banned->MessageLabel3->text(), "until 00:01:00 {2}");

    // With a ban_until_time of -1 the ban_forever text takes the place of the countdown.
    banned = UIManager::ShowBanned("T", "M", "M2", R"({"ban_until_time": -1,
        "ban_forever": "forever"})",
                                   "Y", "N", nullptr);
    game.Frames(2);
    EXPECT_EQ(banned->MessageLabel3->text(), "forever");
    // Malformed info counts as empty.
    banned = UIManager::ShowBanned("T", "M", "M2", "{\"player_name\": [", "Y", "N", nullptr);
    // Broken JSON must still open the window, with the name label left empty.
    ASSERT_NE(banned, nullptr);
    EXPECT_EQ(banned->PlayerNameLabel->text(), "");
}

TEST(WindowTextTest, TimeTextsAndCompositeFormats) {
    const std::pair<int, const char*> times[] = {
        {59, "00:00:59"}, {3661, "01:01:01"}, {90061, "1d:01:01:01"}, {0, "00:00:00"}};
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. The day part is left out of the shorter
    // times.
    for (const auto& [seconds, text] : times) {
        EXPECT_EQ(UIAccountBanned::TimeText(seconds), text);
    }
    // An index past the arguments, a name that is not a number and an unclosed brace are all
    // copied through unchanged.
    EXPECT_EQ(windows::FormatComposite("{0}-{1}-{9}-{x}-{", {"a", "b"}), "a-b-{9}-{x}-{");
}

}  // namespace
}  // namespace orv
