// The SDK bridge for the scripts. Script handlers are held as references
// that are never called into a disposed state.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/assets/Texture2D.h"
#include "platform/OrvSDK.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bind/ScriptHandler.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using bind::LuaFunction;

// Most entries bind a member function directly, so their arguments and results follow the C++
// signature, and a changed signature changes what scripts must pass. Lambdas appear only where the
// binding adds something: the two ways to set a handler, chatTexture and CallNative. Requests that
// are answered later report through onSdkCallback or a handler set for the answer's code, so a
// script sets its handler first and then makes the request; otherwise the answer may find none.
void BindOrvSDK(bind::Registry& registry) {
    using T = OrvSDK;
    // ShowKeyboard is overloaded, so its bare address would be ambiguous; the casts pick the form
    // with four arguments and the one with none, and both are registered under one name. Some
    // services exist twice with names that differ only slightly: ReadSdcardFile is called on the
    // Instance, ReadSDCardFile on the class, and Lua tells them apart by case. For a screenshot
    // the order is to assign chatTexture, call GetScreenShotBytes, and read GetScreenShot once the
    // answer has come.
    registry.Class<OrvSDK>("OrvSDK", "The bridge to the native SDK.")
        .StaticReadOnly("Instance", &OrvSDK::Instance, "The bridge component.")
        .Property(
            "onSdkCallback", [](const T& self) { return bind::HeldFunction(self.onSdkCallback); },
            [](T& self, const LuaFunction& f) {
                // ToSlot wraps the Lua function as an SdkCallback, and the getter goes the other
                // way with HeldFunction, so a script can read its own handler back. There is one
                // such slot: assigning a function replaces the one before it, so a script that
                // wants to add to an existing handler reads it first and calls it from the new
                // one.
                self.onSdkCallback = bind::ToSlot<SdkCallback>(f);
            },
            "Receives every BeCallFunc and ChatCallFunc answer.")
        .Property(
            "chatTexture", [](const T& self) { return self.chatTexture; },
            [](T& self, const engine::Ref<engine::Texture2D>& t) { self.chatTexture = t; },
            "Where screenshots are decoded.")
        .Method(
            "AddSdkCallback",
            [](T& self, std::int32_t opCode, const LuaFunction& f) {
                // Wraps the function in the same way as onSdkCallback, but files it under one
                // answer code and leaves the general slot untouched. The code is also what removes
                // it: after AddSdkCallback(5, f), RemoveSdkCallback(5) takes it out again. The
                // function itself is not needed for that.
                self.AddSdkCallback(opCode, bind::ToSlot<SdkCallback>(f));
            },
            "Sets the handler of an answer code.")
        .Method("RemoveSdkCallback", &T::RemoveSdkCallback, "Removes the handler of a code.")
        .Method("RemoveAllSdkCallback", &T::RemoveAllSdkCallback, "Removes every coded handler.")
        .Method("SetSDKLanguage", &T::SetSDKLanguage, "Tells the SDK the game language.")
        .Method("GetKeyboardHeight", &T::GetKeyboardHeight, "The soft keyboard's height.")
        .Method("ShowKeyboard", static_cast<void (T::*)(int, bool, bool, bool)>(&T::ShowKeyboard),
                "Shows the keyboard (type, autocorrection, multiline, secure).")
        .Method("ShowKeyboard", static_cast<void (T::*)()>(&T::ShowKeyboard), "Shows the keyboard.")
        .Method("ForceFinishComposing", &T::ForceFinishComposing, "Ends the composition.")
        .Method("ChangeTopBar", &T::ChangeTopBar, "Hides or shows the top bar.")
        .Method("Login", &T::Login, "Logs in with a provider.")
        .Method("AccountLogin", &T::AccountLogin, "Logs in with e-mail and password.")
        .Method("AccountBind", &T::AccountBind, "Binds the guest account to an e-mail.")
        .Method("DoPurchaseWithDefaultMethod", &T::DoPurchaseWithDefaultMethod, "A purchase.")
        .Method("DoVerticalPay", &T::DoVerticalPay, "A purchase with a chosen method.")
        .Method("buySubscribe", &T::buySubscribe, "A subscription.")
        .Method("restoreSubscription", &T::restoreSubscription, "Nothing on this platform.")
        .Method("Tracking", &T::Tracking, "Tracks an event.")
        .Method("FbTracking", &T::FbTracking, "Tracks an event with a value.")
        .Method("AfTracking", &T::AfTracking, "Tracks an attribution event.")
        .Method("TpBind", &T::TpBind, "Binds a provider.")
        .Method("TpUnbind", &T::TpUnbind, "Unbinds a provider.")
        .Method("GetBindTpType", &T::GetBindTpType, "Asks for the bound providers.")
        .Method("DoBeforeSwitch", &T::DoBeforeSwitch, "Asks for a provider's game info.")
        .Method("OpenHelperActivity", &T::OpenHelperActivity, "Opens a help article.")
        .Method("OpenHelperActivityWithTitle", &T::OpenHelperActivityWithTitle, "Opens help.")
        .Method("OpenForum", &T::OpenForum, "Opens the forum.")
        .Method("IsAndroidPad", &T::IsAndroidPad, "Whether the device is a tablet.")
        .Method("GetPingRes", &T::GetPingRes, "Runs the network diagnosis.")
        .Method("UpLoadGameLogFile", &T::UpLoadGameLogFile, "Uploads a log file.")
        .Method("ReportMessage", &T::ReportMessage, "Reports a message.")
        .Method("ReportMessageWithPingAddress", &T::ReportMessageWithPingAddress,
                "Reports a message with a ping address.")
        .Method("CancelPing", &T::CancelPing, "Stops the network diagnosis.")
        .Method("GetDeviceID", &T::GetDeviceID, "The device id.")
        .Method("GetLang", &T::GetLang, "The device language, lower case.")
        .Method("ReadSdcardFile", &T::ReadSdcardFile, "Reads a shared-storage file.")
        .Method("WriteSdcardFile", &T::WriteSdcardFile, "Writes a shared-storage file.")
        .Method("DeleteSdcardFile", &T::DeleteSdcardFile, "Deletes a shared-storage file.")
        .Method("ClearAllNotify", &T::ClearAllNotify, "Clears the notifications.")
        .Method("SetServerNotification", &T::SetServerNotification, "Server notifications.")
        .Method("CheckPermission", &T::CheckPermission, "Checks permissions.")
        .Method("RequestPermission", &T::RequestPermission, "Requests permissions.")
        .Method("PopLocalIntentMsg", &T::PopLocalIntentMsg, "The launch message.")
        .Method("ShowVortaLikesWindow", &T::ShowVortaLikesWindow, "Shows the likes window.")
        .Method("FbShare", &T::FbShare, "Shares on Facebook.")
        .Method("TwitterShare", &T::TwitterShare, "Shares on Twitter.")
        .Method("VKShare", &T::VKShare, "Shares on VK.")
        .Method("INSShare", &T::INSShare, "Shares on Instagram.")
        .Method("AfterAutoLogin", &T::AfterAutoLogin, "After the automatic login.")
        .Method("PickupGallery", &T::PickupGallery, "Picks a picture.")
        .Method("GetImageFromAlbum", &T::GetImageFromAlbum, "Picks a picture from the album.")
        .Method("TakePhoto", &T::TakePhoto, "Takes a photo.")
        .Method("QuitGame", &T::QuitGame, "Quits the game.")
        .Method("TempFunc", &T::TempFunc, "A spare call.")
        .Method("AndroidOSVersion", &T::AndroidOSVersion, "The OS version.")
        .Method("TrackStart", &T::TrackStart, "Starts tracking a player.")
        .Method("LogEvent", &T::LogEvent, "Logs an event.")
        .Method("InitChatSystem", &T::InitChatSystem, "Sets the chat view up.")
        .Method("ShowOrHideChatView", &T::ShowOrHideChatView, "Toggles the chat view.")
        .Method("getScreenWidth", &T::getScreenWidth, "The native screen width.")
        .Method("getScreenHeight", &T::getScreenHeight, "The native screen height.")
        .Method(
            "CallNative",
            [](T& sdk, const std::optional<std::string>& json) {
                // The argument is optional so that nil from a script is accepted, while CallNative
                // still receives a string. The text is passed on exactly as given: nothing here
                // parses the JSON or does any percent-encoding.
                sdk.CallNative(json.value_or(""));
            },
            "A JSON call, percent-encoded; nil sends \"\".")
        .Method("GetScreenShotBytes", &T::GetScreenShotBytes, "Asks for a screenshot.")
        .Method("GetScreenShot", &T::GetScreenShot, "The screenshot in chatTexture, or nil.")
        .Method("QueryRefillGiftbags", &T::QueryRefillGiftbags, "Asks for the gift bags.")
        .Method("CreateRefillOrder", &T::CreateRefillOrder, "Orders a gift bag.")
        .Method("CheckSpecialOrder", &T::CheckSpecialOrder, "Checks a special order.")
        .Method("OfferSpecialOrder", &T::OfferSpecialOrder, "Offers a special order.")
        .Method("OpenApp", &T::OpenApp, "Opens another app.")
        .Method("GetDeviceType", &T::GetDeviceType, "The device type.")
        .Method("shareTextToOtherApp", &T::shareTextToOtherApp, "Shares text.")
        .Method("CallIOSSDKFunc", &T::CallIOSSDKFunc, "Nothing on this platform.")
        .Static("ReadSDCardFile", &T::ReadSDCardFile, "Reads a shared-storage file.")
        .Static("WriteSDCardFile", &T::WriteSDCardFile, "Writes a shared-storage file.")
        .Static("DeleteSDCardFile", &T::DeleteSDCardFile, "Deletes a shared-storage file.")
        .Static("GetDeviceLang", &T::GetDeviceLang, "The device language, lower case.")
        .Static("GetAndroidOSVersion", &T::GetAndroidOSVersion, "The OS version.");
}

}  // namespace orv
