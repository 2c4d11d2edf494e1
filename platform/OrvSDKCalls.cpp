// The outgoing operations: one activity method each, arguments in the order
// the native side expects (which is not always the order of the operation).

#include "engine/Screen.h"
#include "engine/native/NativeValue.h"
#include "platform/OrvSDK.h"
#include "res/LowerInvariant.h"

namespace orv {

using engine::NativeSecret;

int OrvSDK::GetKeyboardHeight() {
    // The activity's number is subtracted from the screen height: on a screen 1920 high, an answer
    // of 1200 gives 720. Both must therefore be in the same pixels.
    return engine::Screen::height - Call<int>("getKeyboardHeight");
}

void OrvSDK::ShowKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure) {
    Call("showKeyboard", keyboardType, autocorrection, multiline, secure);
}

void OrvSDK::ShowKeyboard() {
    // Same activity method name as the overload above, but with no arguments, so the native side
    // needs both forms.
    Call("showKeyboard");
}

void OrvSDK::HideKeyboard() {
    Call("hideKeyboard");
}

void OrvSDK::ForceFinishComposing() {
    Call("forceFinishComposing");
}

void OrvSDK::ChangeTopBar(int hide) {
    Call("changeTopBar", hide);
}

void OrvSDK::Login(int tp) {
    // The numbers are fixed by the callers and have gaps: 4, 5 and any unknown value end in the
    // plain login.
    switch (tp) {
        case 1:
            Call("fbLogin");
            break;
        case 2:
            Call("googleLogin");
            break;
        case 3:
            Call("lineLogin");
            break;
        case 6:
            Call("twitterLogin");
            break;
        case 7:
            Call("vkLogin");
            break;
        case 8:
            Call("amazonLogin");
            break;
        default:
            Call("login");
            break;
    }
}

void OrvSDK::AccountLogin(const std::string& loginEmail, const std::string& password) {
    // The NativeSecret wrapper is what marks the password for masking; passed as a bare string it
    // would be treated like any other argument.
    Call("accountLogin", loginEmail, NativeSecret{password});
}

void OrvSDK::AccountBind(const std::string& loginEmail, const std::string& password,
                         const std::string& repassword) {
    // The activity's name for this operation differs from the one here. Both password fields are
    // wrapped, as the repeated one is just as secret.
    Call("anonyUpgrade", loginEmail, NativeSecret{password}, NativeSecret{repassword});
}

void OrvSDK::DoPurchaseWithDefaultMethod(const std::string& channelID, const std::string& serverID,
                                         const std::string& packageID, bool is_on) {
    Call("doPurchaseWithDefaultMethod", channelID, serverID, packageID, is_on);
}

void OrvSDK::DoVerticalPay(const std::string& channelID, const std::string& mainPay,
                           const std::string& serverID, const std::string& packageID,
                           const std::string& packageName, const std::string& defaultPrice,
                           bool is_on) {
    // Six strings in a row: a swapped pair still compiles, so check the order against the native
    // method when changing it.
    Call("doVerticalPay", channelID, mainPay, serverID, packageID, packageName, defaultPrice,
         is_on);
}

void OrvSDK::buySubscribe(const std::string& channelID, const std::string& serverID,
                          const std::string& packageID) {
    Call("buySubscribe", channelID, serverID, packageID);
}

// The parameters are unnamed because nothing is sent; the method exists so that callers need no
// platform check.
void OrvSDK::restoreSubscription(const std::string&, const std::string&, const std::string&) {}

void OrvSDK::Tracking(const std::string& eventName, const std::string& jsonParams) {
    Call("tracking", eventName, jsonParams);
}

void OrvSDK::FbTracking(const std::string& eventName, double valueToSum,
                        const std::string& jsonParams) {
    Call("fbTracking", eventName, valueToSum, jsonParams);
}

void OrvSDK::AfTracking(const std::string& eventName, const std::string& jsonParams) {
    Call("afTracking", eventName, jsonParams);
}

void OrvSDK::TpBind(const std::string& tpType) {
    Call("tpBind", tpType);
}

void OrvSDK::TpUnbind(const std::string& tpType) {
    Call("tpUnbind", tpType);
}

void OrvSDK::GetBindTpType() {
    Call("getBindTpType");
}

void OrvSDK::DoBeforeSwitch(const std::string& tpStr) {
    // Despite the operation's name, the activity method called is getTpUserGameInfo.
    Call("getTpUserGameInfo", tpStr);
}

void OrvSDK::OpenHelperActivity(int articleID) {
    Call("openHelperActivity", articleID);
}

void OrvSDK::OpenHelperActivityWithTitle(const std::string& title) {
    Call("openHelperActivityWithTitle", title);
}

void OrvSDK::OpenForum(const std::string& title, const std::string& url) {
    Call("openForum", title, url);
}

bool OrvSDK::IsAndroidPad() {
    // False as well when there is no activity yet.
    return Call<bool>("isPad");
}

void OrvSDK::GetPingRes(const std::string& str, bool inGame) {
    Call("getPingRes", str, inGame);
}

void OrvSDK::GetPingRes2(std::int32_t opCode, const std::string& str, bool inGame,
                         SdkCallback callback) {
    // Registered before the call, so an answer that arrives while the call is still running finds
    // its handler. opCode itself is not sent: the answer reaches callback only if its JSON carries
    // the same number, so the caller must use the code the native side answers with. The handler
    // stays until it is removed, replaced or dropped by Reset.
    AddSdkCallback(opCode, std::move(callback));
    Call("getPingRes2", str, inGame);
}

void OrvSDK::UpLoadGameLogFile(const std::string& playerID, const std::string& logPath) {
    Call("upLoadGameLogFile", playerID, logPath);
}

void OrvSDK::UpLoadGameLogFile2(std::int32_t opCode, const std::string& playerID,
                                const std::string& logPath, SdkCallback callback) {
    // Same order and same rule as in GetPingRes2: the handler first, then the request, with opCode
    // kept on this side.
    AddSdkCallback(opCode, std::move(callback));
    Call("upLoadGameLogFile2", playerID, logPath);
}

void OrvSDK::ReportMessage(const std::string& message) {
    Call("reportMessage", message);
}

void OrvSDK::ReportMessageWithPingAddress(const std::string& message, const std::string& address,
                                          const std::string& port) {
    // The port travels as text, like the address.
    Call("reportMessageWithPingAddress", message, address, port);
}

void OrvSDK::CancelPing() {
    // Stopping a ping has a different name on the activity, shutdownPingAction.
    Call("shutdownPingAction");
}

std::string OrvSDK::GetDeviceID() {
    return Call<std::string>("getDeviceID");
}

std::string OrvSDK::GetLang() {
    // Lower-cased so that callers can compare codes directly: "EN" becomes "en". Without an
    // activity the result is empty.
    return ToLowerInvariant(Call<std::string>("getLang"));
}

std::string OrvSDK::ReadSdcardFile(const std::string& path) {
    // Empty without an activity, so an empty result alone does not prove that the file is empty.
    return Call<std::string>("readSdcardFile", path);
}

bool OrvSDK::WriteSdcardFile(const std::string& path, const std::string& content) {
    // False also covers the case that no activity was there to write.
    return Call<bool>("writeSdcardFile", path, content);
}

bool OrvSDK::DeleteSdcardFile(const std::string& path) {
    return Call<bool>("deleteSdcardFile", path);
}

void OrvSDK::ClearAllNotify() {
    // Goes to the activity only. The ids that OrvNotification keeps in its preference are not
    // touched here.
    Call("clearAllNotify");
}

void OrvSDK::SetServerNotification(bool value) {
    Call("setServerNotification", value);
}

void OrvSDK::CheckPermission(int requestCode, const std::string& permissions) {
    // Nothing is returned, so the caller cannot read the state of the permission from this call;
    // requestCode is handed on unchanged.
    Call("checkPermission", requestCode, permissions);
}

void OrvSDK::RequestPermission(int requestCode, const std::string& permissions) {
    Call("requestPermission", requestCode, permissions);
}

std::string OrvSDK::PopLocalIntentMsg() {
    return Call<std::string>("popLocalIntentMsg");
}

void OrvSDK::ShowVortaLikesWindow(const std::string& pageUrl, const std::string& pageId) {
    Call("showVortaLikesWindow", pageUrl, pageId);
}

void OrvSDK::FbShare(bool useAppLink, const std::string& homePage, const std::string& title,
                     const std::string& link, const std::string& msg, const std::string& img_link,
                     const std::string& tag, const std::string& quote, const std::string& player_id,
                     const std::string& type) {
    // Ten arguments in the operation's own order, nine of them strings; the compiler will not
    // notice two that change places.
    Call("fbShare", useAppLink, homePage, title, link, msg, img_link, tag, quote, player_id, type);
}

void OrvSDK::TwitterShare(const std::string& msg, const std::string& img_link,
                          const std::string& tag, const std::string& type) {
    Call("twitterShare", msg, img_link, tag, type);
}

void OrvSDK::VKShare(const std::string& title, const std::string& link, const std::string& msg,
                     const std::string& img_link, const std::string& type) {
    // msg moves to the front, ahead of title and link. TwitterShare also begins with msg, but
    // FbShare puts title and link before it.
    Call("vkShare", msg, title, link, img_link, type);
}

void OrvSDK::INSShare(const std::string& img_link, const std::string& type) {
    Call("insShare", img_link, type);
}

void OrvSDK::AfterAutoLogin() {
    Call("afterAutoLogin");
}

void OrvSDK::PickupGallery() {
    Call("pickupGallery");
}

void OrvSDK::GetImageFromAlbum() {
    Call("getImageFromAlbum");
}

void OrvSDK::TakePhoto() {
    Call("takePhoto");
}

void OrvSDK::QuitGame() {
    Call("quitGame");
}

void OrvSDK::TempFunc(const std::string& str) {
    Call("tempFunc", str);
}

int OrvSDK::AndroidOSVersion() {
    // 0 without an activity, the same value GetAndroidOSVersion gives without an instance.
    return Call<int>("androidOSVersion");
}

void OrvSDK::TrackStart(int playerID) {
    // The player id is an int here, while the refill and log operations pass it as text.
    Call("trackStart", playerID);
}

void OrvSDK::LogEvent(const std::string& str) {
    Call("logEvent", str);
}

void OrvSDK::InitChatSystem(int width, int height, int top, const std::string& version) {
    Call("initChatSystem", width, height, top, version);
}

void OrvSDK::ShowOrHideChatView() {
    Call("showOrHideChatView");
}

int OrvSDK::getScreenWidth() {
    // Asks the activity, not engine::Screen, which GetKeyboardHeight uses; 0 without an activity.
    return Call<int>("getScreenWidth");
}

int OrvSDK::getScreenHeight() {
    return Call<int>("getScreenHeight");
}

void OrvSDK::CallNative(const std::string& jsonStr) {
    // Callers pass plain JSON, as the encoding happens here: {"a":1} is sent as %7B%22a%22%3A1%7D.
    // Text encoded beforehand would be encoded twice.
    Call("callNative", EncodeCallNative(jsonStr));
}

void OrvSDK::GetScreenShotBytes(float scale) {
    // Only a request: unlike GetScreenShot it returns no image and leaves chatTexture alone.
    Call("getScreenShotBytes", scale);
}

void OrvSDK::QueryRefillGiftbags(const std::string& playerID) {
    Call("queryRefillGiftbags", playerID);
}

void OrvSDK::CreateRefillOrder(const std::string& giftbagId, const std::string& serverId,
                               const std::string& playerId) {
    Call("createRefillOrder", giftbagId, serverId, playerId);
}

void OrvSDK::CheckSpecialOrder(const std::string& channelID, const std::string& serverID,
                               const std::string& packageID, const std::string& extra) {
    // The package and channel ids change places: the operation takes channel, server, package, but
    // the activity gets package, server, channel. All are strings, so putting them back in the
    // declared order would compile and send the wrong ids.
    Call("checkSpecialOrder", packageID, serverID, channelID, extra);
}

void OrvSDK::OfferSpecialOrder(const std::string& packageID, const std::string& orderSn) {
    Call("offerSpecialOrder", packageID, orderSn);
}

void OrvSDK::OpenApp(const std::string& appLink, const std::string& url) {
    Call("openApp", appLink, url);
}

std::string OrvSDK::GetDeviceType() {
    return Call<std::string>("getDeviceType");
}

void OrvSDK::shareTextToOtherApp(const std::string& url, const std::string& type) {
    // The two strings are swapped on purpose: type goes first, then url.
    Call("shareTextToOtherApp", type, url);
}

// Kept empty so that shared callers can use it on this platform; both arguments are ignored.
void OrvSDK::CallIOSSDKFunc(const std::string&, const std::string&) {}

}  // namespace orv
