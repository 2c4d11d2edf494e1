#include <gtest/gtest.h>

#include "core/config/OrvConf.h"
#include "core/shell/OrvApp.h"
#include "core/shell/OrvCore.h"
#include "engine/Application.h"
#include "engine/PreferenceStore.h"
#include "engine/native/DesktopActivity.h"
#include "engine/native/NativeBridge.h"
#include "platform/OrvUtils.h"
#include "tests/platform/SdkFixture.h"

namespace orv {

namespace {

using engine::PreferenceStore;

// The language choice over a real preference store and, for the language
// file, the desktop activity's real shared-storage folder.
class OrvUtilsLangTest : public test::SdkFixture {
protected:
    void SetUp() override {
        engine::Application::identifier = "com.orv.game";
        Boot();
        activity->ClearCalls();
    }
    void TearDown() override { PreferenceStore::DeleteAll(); }

    // A fresh choice (as after the application root's reset).
    std::string Choose() {
        OrvCore::GameLang.clear();
        return OrvUtils::GetGameLang();
    }
    void Supported(std::initializer_list<std::string> langs) {
        // Through the configuration reader, so the file's order is the one seen.
        configText = "{\"support_langs\": [";
        bool first = true;
        for (const auto& lang : langs) {
            configText += (first ? "\"" : ", \"") + lang + "\"";
            first = false;
        }
        configText += "]}";
        OrvConf::InitConfig(configText);
    }
    void DeviceLang(const std::string& lang) { activity->SetResult("getLang", lang); }

    std::string configText;
};

TEST_F(OrvUtilsLangTest, DeviceLanguagesMapOntoSupportedOnes) {
    Supported({"en_us", "zh_tw", "zh_cn"});
    struct Case {
        const char* device;
        const char* expected;
    };
    const Case cases[] = {
        {"zh_tw", "zh_tw"},  // exact
        {"ZH_CN", "zh_cn"},  // the device language is lower-cased
        {"zh_hk", "zh_tw"},  // first supported code with "zh_", in the file's order
        {"pt_br", "en_us"},  // nothing matches: the default
        {"", "en_us"},       // no device language: the default
        {"en", "en_us"},     // "en_" is contained in en_us
    };
    for (const auto& c : cases) {
        DeviceLang(c.device);
        EXPECT_EQ(c.expected, Choose()) << c.device;
    }

    Supported({"en_us", "zh_cn", "zh_tw"});
    DeviceLang("zh_hk");
    EXPECT_EQ("zh_cn", Choose());
}

TEST_F(OrvUtilsLangTest, SpecialLanguagesAndAMissingListDecideBeforeThePrefixTest) {
    DeviceLang("zh_hk");
    EXPECT_EQ("en_us", Choose());  // no supported list at all
    EXPECT_FALSE(OrvUtils::IsSupportLang("en_us"));
    EXPECT_FALSE(OrvUtils::IsSupportDeviceLang());

    OrvConf::InitConfig(R"({"support_langs": ["en_us", "zh_cn", "zh_tw"],
                            "special_langs": {"zh_hk": "zh_tw", "in_id": "id_id"}})");
    EXPECT_EQ("zh_tw", Choose());
    DeviceLang("in_id");
    EXPECT_EQ("en_us", Choose());  // mapped to id_id, which nothing supports

    EXPECT_TRUE(OrvUtils::IsSupportLang("zh_cn"));
    EXPECT_TRUE(OrvUtils::IsSupportLang("zh_mo"));
    EXPECT_FALSE(OrvUtils::IsSupportLang("pt_br"));
    EXPECT_FALSE(OrvUtils::IsSupportDeviceLang());  // in_id
    DeviceLang("");
    EXPECT_FALSE(OrvUtils::IsSupportDeviceLang());
    DeviceLang("zh_sg");
    EXPECT_TRUE(OrvUtils::IsSupportDeviceLang());
}

TEST_F(OrvUtilsLangTest, TheFileThenThePreferenceThenTheDeviceIsAsked) {
    // The desktop activity reads the language file from its shared storage.
    auto desktop = std::make_shared<engine::DesktopActivity>();
    engine::NativeBridge::SetCurrentActivity(desktop);
    sdk->Reset();
    Supported({"en_us", "ko_kr", "ja_jp", "de_de"});

    PreferenceStore::SetString("Vorta.Lang", "ja_jp");
    EXPECT_EQ("ja_jp", Choose());
    EXPECT_EQ("ja_jp", OrvUtils::GetSetLang());

    game.Data().Write("SharedStorage/com.orv.game.lang", "ko_kr");
    EXPECT_EQ("ko_kr", Choose());
    EXPECT_TRUE(OrvUtils::IsKo());
    EXPECT_EQ("ko_kr", OrvUtils::GetGameLangCode());

    // Kept until cleared: neither the file nor the preference is read again.
    desktop->ClearCalls();
    std::filesystem::remove(game.Data() / "SharedStorage/com.orv.game.lang");
    PreferenceStore::SetString("Vorta.Lang", "de_de");
    EXPECT_EQ("ko_kr", OrvUtils::GetGameLang());
    EXPECT_TRUE(desktop->Calls().empty());
    EXPECT_EQ("de_de", Choose());
}

TEST_F(OrvUtilsLangTest, LanguageCodesForTheScripts) {
    DeviceLang("FR_FR");
    EXPECT_EQ("fr_fr", OrvUtils::GetGameLangCode());
    EXPECT_EQ("fr_fr", OrvUtils::GetTransLangCode());
    DeviceLang("");
    EXPECT_EQ("en_us", OrvUtils::GetGameLangCode());
    EXPECT_EQ("en_us", OrvUtils::GetTransLangCode());
    PreferenceStore::SetString("Vorta.Lang", "es_es");
    EXPECT_EQ("es_es", OrvUtils::GetGameLangCode());
    EXPECT_EQ("en_us", OrvUtils::GetTransLangCode());

    for (const auto& [lang, arabic] : std::initializer_list<std::pair<const char*, bool>>{
             {"ar_sa", true}, {"AR", true}, {"a", false}, {"en_ar", false}}) {
        OrvCore::GameLang = lang;
        EXPECT_EQ(arabic, OrvUtils::IsArabicLang()) << lang;
    }
}

TEST_F(OrvUtilsLangTest, TheStartSequenceChoosesTheLanguageFromThePackagedConfiguration) {
    game.Package().Write("assets/Bundles/Android/config.json",
                         R"({"support_langs": ["en_us", "zh_cn", "zh_tw"]})");
    DeviceLang("zh_HK");
    activity->ClearCalls();
    OrvApp::NeedRestart = true;
    game.Frame();
    EXPECT_EQ("zh_cn", OrvCore::GameLang);
    EXPECT_EQ(R"(setLanguage("zh_TW"))", activity->CallsOf("setLanguage").back().Text());
}

}  // namespace

}  // namespace orv
