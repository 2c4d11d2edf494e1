#pragma once
// The first scene booted on a temporary package and data directory with a
// scripted activity as the app's current activity; the start sequence
// (resets and runs) has run once the fixture is made.

#include <gtest/gtest.h>

#include <memory>

#include "core/config/OrvConf.h"
#include "core/shell/OrvCore.h"
#include "engine/PreferenceStore.h"
#include "engine/native/LocalNotifications.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/ScriptedActivity.h"
#include "platform/OrvSDK.h"
#include "tests/support/GameFixture.h"

namespace orv::test {

class SdkFixture : public ::testing::Test {
protected:
    SdkFixture() {
        engine::PreferenceStore::Close();
        OrvConf::Clear();
        OrvCore::GameLang.clear();
        engine::LocalNotifications::ClearRecord();
        engine::NativeBridge::SetCurrentActivity(activity);
    }
    ~SdkFixture() override {
        engine::NativeBridge::SetCurrentActivity(nullptr);
        engine::PreferenceStore::Close();
        OrvConf::Clear();
        OrvCore::GameLang.clear();
    }

    // Boots the first scene and runs its start sequence.
    void Boot() {
        game.Boot();
        game.Frame();
        sdk = OrvSDK::Instance();
        ASSERT_NE(nullptr, sdk);
    }

    std::shared_ptr<engine::ScriptedActivity> activity =
        std::make_shared<engine::ScriptedActivity>();
    GameFixture game;
    OrvSDK* sdk = nullptr;
};

}  // namespace orv::test
