#pragma once
// The one component through which the game talks to the native SDK on the
// app's side. Outgoing, each operation calls one named method of the current
// activity with a fixed list of arguments. Incoming, the native side calls
// the entry points below by name (messages to this component's object),
// most of them with a JSON text, and the answers go to the handlers the
// scripts or the framework installed.
//
// Passwords go to the activity marked as secrets: they are never logged, and
// a recording activity masks them. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/app/Managers.h"
#include "engine/assets/Texture2D.h"
#include "engine/native/NativeActivity.h"
#include "engine/scene/Behaviour.h"

namespace orv {

using SdkCallback = std::function<void(const std::string& jsonStr)>;

class OrvSDK : public engine::Behaviour, public IManager {
    ORV_TYPE(OrvSDK, engine::Behaviour)
public:
    // The framework's own answer codes (the repair window's requests).
    static constexpr std::int32_t PingOpCode = 20;
    static constexpr std::int32_t LogUploadOpCode = 21;

    static OrvSDK* Instance() { return _instance; }

    // Receives every answer of BeCallFunc and ChatCallFunc.
    SdkCallback onSdkCallback;
    // Screenshots from the native side are decoded into it (2 x 2 RGB
    // "ChatTexture" made with the component; scripts may replace it).
    engine::Ref<engine::Texture2D> chatTexture;

    // Fetches the current activity again and drops every handler.
    void Reset() override;
    // SetSDKLanguage.
    void Run() override;

    void AddSdkCallback(std::int32_t opCode, SdkCallback callback);
    void RemoveSdkCallback(std::int32_t opCode);
    void RemoveAllSdkCallback();
    bool HasSdkCallback(std::int32_t opCode) const { return _onSdkCallbacks.count(opCode) > 0; }

    // Entry points of the native side.
    void BeCallFunc(const std::string& jsonStr);
    // Routed by the integer member "opCode" to its handler, which stays
    // registered; text that is not JSON, or a code without a handler, is
    // dropped.
    void BeCallFunc2(const std::string& jsonStr);
    void ChatCallFunc(const std::string& jsonStr);
    void DeleteSurroundingText(const std::string& strLength);
    void KeyboardCommitText(const std::string& text);
    void ComposingTextEvent(const std::string& text);
    void FinishComposingTextEvent(const std::string& text);
    void ComposingRegionEvent(const std::string& lengthStr);
    void KeyboardVisiabilityChanged(const std::string& isKeyboardShown);

    // "before:after" -> (before, after); a missing or unparsable number is 0.
    static std::pair<int, int> ParseSurroundingLengths(const std::string& strLength);
    // The callNative argument: percent-encoded, "" for empty text.
    static std::string EncodeCallNative(const std::string& jsonStr);

    // Outgoing operations.
    void SetSDKLanguage();
    int GetKeyboardHeight();
    void ShowKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure);
    void ShowKeyboard();
    void HideKeyboard();
    void ForceFinishComposing();
    void ChangeTopBar(int hide);
    // 1 Facebook, 2 Google, 3 Line, 6 Twitter, 7 VK, 8 Amazon, else the
    // SDK's own login.
    void Login(int tp);
    void AccountLogin(const std::string& loginEmail, const std::string& password);
    void AccountBind(const std::string& loginEmail, const std::string& password,
                     const std::string& repassword);
    void DoPurchaseWithDefaultMethod(const std::string& channelID, const std::string& serverID,
                                     const std::string& packageID, bool is_on);
    void DoVerticalPay(const std::string& channelID, const std::string& mainPay,
                       const std::string& serverID, const std::string& packageID,
                       const std::string& packageName, const std::string& defaultPrice, bool is_on);
    void buySubscribe(const std::string& channelID, const std::string& serverID,
                      const std::string& packageID);
    // Does nothing on this platform.
    void restoreSubscription(const std::string& channelID, const std::string& serverID,
                             const std::string& packageID);
    void Tracking(const std::string& eventName, const std::string& jsonParams);
    void FbTracking(const std::string& eventName, double valueToSum, const std::string& jsonParams);
    void AfTracking(const std::string& eventName, const std::string& jsonParams);
    void TpBind(const std::string& tpType);
    void TpUnbind(const std::string& tpType);
    void GetBindTpType();
    void DoBeforeSwitch(const std::string& tpStr);
    void OpenHelperActivity(int articleID);
    void OpenHelperActivityWithTitle(const std::string& title);
    void OpenForum(const std::string& title, const std::string& url);
    bool IsAndroidPad();
    void GetPingRes(const std::string& str, bool inGame);
    // Registers callback for opCode first.
    void GetPingRes2(std::int32_t opCode, const std::string& str, bool inGame,
                     SdkCallback callback);
    void UpLoadGameLogFile(const std::string& playerID, const std::string& logPath);
    void UpLoadGameLogFile2(std::int32_t opCode, const std::string& playerID,
                            const std::string& logPath, SdkCallback callback);
    void ReportMessage(const std::string& message);
    void ReportMessageWithPingAddress(const std::string& message, const std::string& address,
                                      const std::string& port);
    void CancelPing();
    std::string GetDeviceID();
    // Lower-cased.
    std::string GetLang();
    std::string ReadSdcardFile(const std::string& path);
    bool WriteSdcardFile(const std::string& path, const std::string& content);
    bool DeleteSdcardFile(const std::string& path);
    void ClearAllNotify();
    void SetServerNotification(bool value);
    void CheckPermission(int requestCode, const std::string& permissions);
    void RequestPermission(int requestCode, const std::string& permissions);
    std::string PopLocalIntentMsg();
    void ShowVortaLikesWindow(const std::string& pageUrl, const std::string& pageId);
    void FbShare(bool useAppLink, const std::string& homePage, const std::string& title,
                 const std::string& link, const std::string& msg, const std::string& img_link,
                 const std::string& tag, const std::string& quote, const std::string& player_id,
                 const std::string& type);
    void TwitterShare(const std::string& msg, const std::string& img_link, const std::string& tag,
                      const std::string& type);
    // Passes msg first.
    void VKShare(const std::string& title, const std::string& link, const std::string& msg,
                 const std::string& img_link, const std::string& type);
    void INSShare(const std::string& img_link, const std::string& type);
    void AfterAutoLogin();
    void PickupGallery();
    void GetImageFromAlbum();
    void TakePhoto();
    void QuitGame();
    void TempFunc(const std::string& str);
    int AndroidOSVersion();
    void TrackStart(int playerID);
    void LogEvent(const std::string& str);
    void InitChatSystem(int width, int height, int top, const std::string& version);
    void ShowOrHideChatView();
    int getScreenWidth();
    int getScreenHeight();
    void CallNative(const std::string& jsonStr);
    void GetScreenShotBytes(float scale);
    // The activity's screenshot decoded into chatTexture, which takes the
    // image's size; null when it does not decode (or there is no texture).
    engine::Texture2D* GetScreenShot();
    void QueryRefillGiftbags(const std::string& playerID);
    void CreateRefillOrder(const std::string& giftbagId, const std::string& serverId,
                           const std::string& playerId);
    // Passes packageID, serverID, channelID, extra.
    void CheckSpecialOrder(const std::string& channelID, const std::string& serverID,
                           const std::string& packageID, const std::string& extra);
    void OfferSpecialOrder(const std::string& packageID, const std::string& orderSn);
    void OpenApp(const std::string& appLink, const std::string& url);
    std::string GetDeviceType();
    // Passes type first.
    void shareTextToOtherApp(const std::string& url, const std::string& type);
    // Does nothing on this platform.
    void CallIOSSDKFunc(const std::string& type, const std::string& jsonParam);

    // Class-wide forwarders to the instance (defaults without one).
    static std::string ReadSDCardFile(const std::string& path);
    static bool WriteSDCardFile(const std::string& path, const std::string& content);
    static bool DeleteSDCardFile(const std::string& path);
    static std::string GetDeviceLang();
    static int GetAndroidOSVersion();

protected:
    void Awake() override;
    void OnDestroy() override;
    bool OnMessage(std::string_view method, const std::string& argument) override;

private:
    // A call of the current activity; without one (before the first Reset)
    // nothing is called and the result is R's default.
    template <class R = void, class... Args>
    R Call(const std::string& method, Args&&... args) {
        if (!_currentActivity) {
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                return R{};
            }
        }
        return _currentActivity->Call<R>(method, std::forward<Args>(args)...);
    }

    static inline OrvSDK* _instance = nullptr;
    std::shared_ptr<engine::NativeActivity> _currentActivity;
    std::map<std::int32_t, SdkCallback> _onSdkCallbacks;
    std::shared_ptr<engine::Texture2D> _ownChatTexture;
};

}  // namespace orv
