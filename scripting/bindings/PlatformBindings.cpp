// The platform services the scripts reach: the SDK bridge, the device
// utilities, captures and notifications. Script handlers are held as
// references that are never called into a disposed state.

#include <optional>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "platform/CaptureUtils.h"
#include "platform/OrvNotification.h"
#include "platform/OrvSDK.h"
#include "platform/OrvUtils.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

namespace {

using bind::LuaFunction;
using S = const std::string&;

// A script handler kept in a framework slot; the slot can hand it back.
struct ScriptSdkCallback {
    // Kept by value, so the slot that stores this wrapper also stores the script reference, and
    // clearing or replacing the slot drops that copy of the handle.
    LuaFunction function;
    // Hands the answer on as the text it arrived in. Nothing is parsed here, so decoding the JSON
    // is left to the script handler.
    void operator()(const std::string& jsonStr) const { function.Call(jsonStr); }
};
// The counterpart of ScriptSdkCallback for slots that pass a bool. It is a named struct and not a
// lambda because HeldFunction has to name the stored type to find it again.
struct ScriptNotifyCallback {
    LuaFunction function;
    // The operator is const because a stored handler is called without being changed; the flag
    // goes to the script as a boolean, not as text.
    void operator()(bool paused) const { function.Call(paused); }
};

// Wraps a script function for the SDK slots. The result holds a ScriptSdkCallback, the type the
// onSdkCallback getter asks HeldFunction for, so a handler a script sets can be read back by a
// script. If this returned a plain lambda, calls would still work but the getter would find
// nothing.
SdkCallback ToSdkCallback(const LuaFunction& function) {
    // An invalid function becomes an empty SdkCallback, not a wrapper around nothing. The slot
    // then tests as unset, and clearing the property from a script really empties it.
    return function.Valid() ? SdkCallback(ScriptSdkCallback{function}) : SdkCallback();
}

// The reverse of the wrapping: looks into a callback slot and returns the script function stored
// there. Callback is named by the caller and must be the exact wrapper type that the matching
// setter stores, while Slot is deduced from the argument. Changing the wrapper on one side only
// still compiles, but the property then reads as unset.
template <class Callback, class Slot>
LuaFunction HeldFunction(const Slot& slot) {
    // target gives a pointer to the stored callable when its type is exactly Callback, and null
    // otherwise. The template keyword is required because the type of slot depends on a template
    // parameter; without it the angle bracket would be parsed as a less-than sign.
    const Callback* held = slot.template target<Callback>();
    // Returns a copy of the handle, so the slot keeps its own. An empty slot and a slot filled by
    // C++ code with another kind of callable give the same answer, an invalid LuaFunction, and a
    // script cannot tell the two apart.
    return held ? held->function : LuaFunction();
}

// Turns a script function into the delegate a capture reports to. A lambda is enough here, unlike
// in the SDK and pause slots, because no property reads the delegate back and so its type needs no
// name.
CaptureUtils::CaptureDelegate ToCaptureDelegate(const LuaFunction& function) {
    if (!function.Valid()) {
        // An empty delegate stands for a capture without a handler, so the script function is
        // optional in effect.
        return {};
    }
    // The function is captured by copy because the parameter is only a reference to the binding
    // call's argument. A delegate kept until after that call has returned would otherwise refer to
    // an object that is gone. The bytes stay optional all the way, so a report without image data
    // reaches the script through the same handler.
    return [function](const std::string& md5, const std::optional<engine::Bytes>& bytes) {
        function.Call(md5, bytes);
    };
}

}  // namespace

// Registers the image type. The two size getters are bound by member pointer, while LoadImage and
// EncodeToPNG go through lambdas that fix the parameter list scripts see: the bytes alone for the
// first, nothing for the second. LoadImage's result is passed back, so a script can check it.
void BindTexture2D(bind::Registry& registry) {
    using engine::Texture2D;
    registry.Class<Texture2D>("Texture2D", "An image in memory.")
        .ReadOnly("width", &Texture2D::Width, "Width in pixels.")
        .ReadOnly("height", &Texture2D::Height, "Height in pixels.")
        .Method(
            "LoadImage",
            [](Texture2D& self, const engine::Bytes& data) { return self.LoadImage(data); },
            "Replaces the image with a PNG or JPEG file's.")
        .Method(
            "EncodeToPNG", [](const Texture2D& self) { return self.EncodeToPNG(); },
            "The image as PNG bytes.");
}

// Registers the bridge component, which scripts reach through Instance. Most entries forward
// straight to a member function; the handler slots are the exception, since script functions must
// be wrapped on the way in and unwrapped on the way out. The quoted names are what Lua looks up at
// run time, so changing one breaks scripts without any compile error.
void BindOrvSDK(bind::Registry& registry) {
    using T = OrvSDK;
    // ShowKeyboard is registered twice under one name, with and without arguments. Each casts the
    // member pointer to a full signature, because the bare name stands for several overloads and
    // its type could not be deduced. The shared-storage calls also exist twice, as methods spelled
    // Sdcard and statics spelled SDCard; Lua names are case-sensitive, so these are separate
    // entries and both spellings must stay.
    registry.Class<OrvSDK>("OrvSDK", "The bridge to the native SDK.")
        .StaticReadOnly("Instance", &OrvSDK::Instance, "The bridge component.")
        .Property(
            "onSdkCallback",
            [](const T& self) { return HeldFunction<ScriptSdkCallback>(self.onSdkCallback); },
            [](T& self, const LuaFunction& f) { self.onSdkCallback = ToSdkCallback(f); },
            "Receives every BeCallFunc and ChatCallFunc answer.")
        .Property(
            "chatTexture", [](const T& self) { return self.chatTexture; },
            [](T& self, const engine::Ref<engine::Texture2D>& t) { self.chatTexture = t; },
            "Where screenshots are decoded.")
        .Method(
            "AddSdkCallback",
            [](T& self, std::int32_t opCode, const LuaFunction& f) {
                // Wraps the function just as the onSdkCallback setter does, but files it under
                // opCode. An invalid function is passed on as an empty callback for that code; it
                // is not turned into a RemoveSdkCallback call.
                self.AddSdkCallback(opCode, ToSdkCallback(f));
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
        .Method("CallNative", &T::CallNative, "A JSON call, percent-encoded.")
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

// Registers the device helpers as a table of static functions, with no instance to fetch first.
// deviceInfo and normalColorFilter are static members shared with the C++ side. Their lambdas read
// and write the member at each access, so a script sees later changes, and its own writes are seen
// by C++ code that reads the member.
void BindOrvUtils(bind::Registry& registry) {
    using U = OrvUtils;
    // MaxInt is handed over as a value during registration, unlike the two properties after it,
    // which are looked up whenever a script uses them. A value that can change while the game runs
    // therefore belongs in a StaticProperty and not in a Constant.
    registry.StaticClass("OrvUtils", "Device utilities.")
        .Constant("MaxInt", U::MaxInt, "")
        .StaticProperty(
            "deviceInfo", [] { return U::deviceInfo; },
            [](const std::string& text) { U::deviceInfo = text; }, "The device information JSON.")
        .StaticProperty(
            "normalColorFilter", [] { return U::normalColorFilter; },
            [](const engine::Color& color) { U::normalColorFilter = color; },
            "The colour a filtered sprite gets back.")
        .Static("GetGameLang", &U::GetGameLang, "The game language.")
        .Static("IsSupportLang", &U::IsSupportLang, "Whether a language is supported.")
        .Static("IsSupportDeviceLang", &U::IsSupportDeviceLang, "Whether the device's is.")
        .Static("IsArabicLang", &U::IsArabicLang, "Whether the game language is Arabic.")
        .Static("IsKo", &U::IsKo, "Whether the game language is Korean.")
        .Static("GetSetLang", &U::GetSetLang, "The language the player chose.")
        .Static("GetGameLangCode", &U::GetGameLangCode, "Chosen, device or default language.")
        .Static("GetTransLangCode", &U::GetTransLangCode, "Device or default language.")
        .Static("CompVersion", &U::CompVersion, "-1, 0 or 1.")
        .Static(
            "CalcMD5", [](const engine::Bytes& data) { return U::CalcMD5(data); },
            "MD5 of bytes, lower-case hex.")
        .Static("GetMd5Hash", &U::GetMd5Hash, "MD5 of a text, lower-case hex.")
        .Static(
            "TimeStamp", [] { return U::TimeStamp(); }, "Seconds since 1970.")
        .Static(
            "GetNowTicks", [] { return U::GetNowTicks(); }, "Milliseconds since 1970, as text.")
        .Static("EscapeDataString", &U::EscapeDataString, "Percent-encodes a text.")
        .Static("Str2Byte", &U::Str2Byte, "ASCII bytes of a text.")
        .Static("IsPad", &U::IsPad, "A screen of 7 inches or more.")
        .Static("GetNetworkStatus", &U::GetNetworkStatus, "0 none, 1 Wi-Fi, 2 mobile.")
        .Static("Is32Bit", &U::Is32Bit, "A 32-bit process.")
        .Static("Is64Bit", &U::Is64Bit, "A 64-bit process.")
        .Static("IsIPhoneX", &U::IsIPhoneX, "Always false.")
        .Static("GetReviewVersion", &U::GetReviewVersion, "Always 1.")
        .Static("IsSupportARGB32", &U::IsSupportARGB32, "32-bit render targets.")
        .Static("Vibrate", &U::Vibrate, "A short vibration.")
        .Static("IsTest", &U::IsTest, "The configuration's test flag.")
        .Static("IsUwa", &U::IsUwa, "The configuration's profiling flag.")
        .Static("VersionCheckUrl", &U::VersionCheckUrl, "The back-end address.")
        .Static("CdnUrl", &U::CdnUrl, "The resource address.")
        .Static("AvatarUrl", &U::AvatarUrl, "The avatar address.")
        .Static("ChatResUrl", &U::ChatResUrl, "The chat resource address.")
        .Static("UploadUrl", &U::UploadUrl, "The upload address.")
        .Static("QuitGame", &U::QuitGame, "Quits the game.")
        .Static("GetFullPath", &U::GetFullPath, "An object's path for analytics.")
        .Static("BigDataRecord", &U::BigDataRecord, "Records an analytics event.")
        .Static("FindChild", &U::FindChild, "A direct child by name.")
        .Static("FindDeepChild", &U::FindDeepChild, "A descendant by name or path.")
        .Static("LinearInterpokation", &U::LinearInterpokation, "Linear interpolation.")
        .Static("Tracing", &U::Tracing, "Where a line meets the ground.")
        .Static(
            "Texture2DLoadImg",
            [](engine::Texture2D* texture, const engine::Bytes& data) {
                // The script passes in an existing texture and that same object is filled, so
                // others that use the texture see the new image. The result comes back to the
                // script as the C++ helper gives it.
                return U::Texture2DLoadImg(texture, data);
            },
            "Decodes PNG or JPEG bytes into a texture.")
        .Static("EncodeToPNG", &U::EncodeToPNG, "A texture as PNG bytes.")
        .Static("CreateSceneObject", &U::CreateSceneObject, "A new empty object.")
        .Static("FindWithTag", &U::FindWithTag, "The first object with a tag.")
        .Static("SetTransformParent", &U::SetTransformParent, "Re-parents at scale one.")
        .Static("CreateCamera", &U::CreateCamera, "A new object with a camera.")
        .Static("SetLightColor", &U::SetLightColor, "The colour of an object's light.")
        .Static(
            "SmoothDamp1",
            [](float current, float target, float velocity, float smoothTime) {
                // velocity is this lambda's own copy, and the call updates it in place. The
                // script's number cannot change that way, so the new value has to be returned. The
                // call stands in its own statement so that velocity is read only after the update.
                float value = U::SmoothDamp1(current, target, velocity, smoothTime);
                // The caller has to feed the second element into its next step. For example, a
                // first call with (0, 10, 0, 0.5) returns {value, velocity}, and the next frame
                // calls with (value, 10, velocity, 0.5). Passing 0 again each time would restart
                // the motion from rest at every step.
                return std::vector<float>{value, velocity};
            },
            "Smoothed value and new velocity, as {value, velocity}.");
}

// Registers the two capture calls, which take the same arguments in the same order and differ in
// the image format. The cameras arrive as plain pointers in a list, so a script passing them gives
// up no ownership. The handler is converted by ToCaptureDelegate before the capture starts.
void BindCaptureUtils(bind::Registry& registry) {
    using Cams = const std::vector<engine::Camera*>&;
    registry.StaticClass("CaptureUtils", "Captures of what cameras render.")
        .Static(
            "CaptureJPG",
            [](const engine::Rect& rect, Cams cams, int depth, S name, const LuaFunction& f) {
                CaptureUtils::CaptureJPG(rect, cams, depth, name, ToCaptureDelegate(f));
            },
            "Stores a JPEG capture; calls back with (md5, bytes).")
        .Static(
            "CapturePNG",
            [](const engine::Rect& rect, Cams cams, int depth, S name, const LuaFunction& f) {
                // Kept parallel to CaptureJPG, down to the order of the handler's arguments, so
                // that a script can change format by changing the method name alone.
                CaptureUtils::CapturePNG(rect, cams, depth, name, ToCaptureDelegate(f));
            },
            "Stores a PNG capture; calls back with (md5, bytes).");
}

// Registers the notification component, reached through Instance. Its one property, onAppPause,
// follows the same pattern as onSdkCallback: a wrapper type on the way in, and HeldFunction with
// that same type on the way out.
void BindOrvNotification(bind::Registry& registry) {
    using N = OrvNotification;
    registry.Class<OrvNotification>("OrvNotification", "Local notifications and pauses.")
        .StaticReadOnly("Instance", &N::Instance, "The notification component.")
        .Property(
            "onAppPause",
            [](const N& self) { return HeldFunction<ScriptNotifyCallback>(self.onAppPause); },
            [](N& self, const LuaFunction& f) {
                // Must store a ScriptNotifyCallback, since that is the type the getter searches
                // for. Both branches are spelled as NotifyCallback to give the conditional one
                // common type, and the empty one makes an invalid function clear the slot.
                self.onAppPause =
                    f.Valid() ? NotifyCallback(ScriptNotifyCallback{f}) : NotifyCallback();
            },
            "Called with the paused flag on pause and resume.")
        .Method("Reset", &N::Reset, "Clears the notifications and the callback.")
        .Method("Run", &N::Run, "Nothing.")
        .Method("CleanNotification", &N::CleanNotification, "Cancels the stored notifications.");
}

}  // namespace orv
