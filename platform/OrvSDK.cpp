/*
 * Routes messages from the native side to handlers and to the keyboard, and keeps the state the
 * outgoing calls need. A message enters through OnMessage, which picks an entry point by name;
 * that one passes the text to the general handler, to a handler chosen by operation code, or to
 * the current keyboard receiver. Reset must come before Run, because it fetches the activity that
 * Run's language call goes to.
 */
#include "platform/OrvSDK.h"

#include "engine/json/JsonParse.h"

#include "core/OrvDef.h"
#include "core/log/OrvLog.h"
#include "engine/native/NativeBridge.h"
#include "platform/OrvUtils.h"
#include "platform/sdk/KeyboardEvents.h"
#include "platform/sdk/ParseInt.h"
#include "platform/sdk/UriEscape.h"

namespace orv {

void OrvSDK::Awake() {
    _instance = this;
    // The component owns this texture through _ownChatTexture, while chatTexture is only the
    // reference in use. OnDestroy therefore destroys its own texture and leaves alone one that
    // scripts put in its place.
    _ownChatTexture = std::make_shared<engine::Texture2D>(2, 2, engine::TextureFormat::RGB24);
    _ownChatTexture->SetName("ChatTexture");
    chatTexture = _ownChatTexture;
    Managers::Register(ManagerSlot::SDK, this);
}

void OrvSDK::OnDestroy() {
    Managers::Unregister(ManagerSlot::SDK, this);
    // Another component may have become the instance since; it must stay registered here.
    if (_instance == this) {
        _instance = nullptr;
    }
    engine::Object::DestroyImmediate(_ownChatTexture.get());
    _ownChatTexture.reset();
}

void OrvSDK::Reset() {
    _currentActivity = engine::NativeBridge::CurrentActivity();
    onSdkCallback = nullptr;
    _onSdkCallbacks.clear();
}

void OrvSDK::Run() {
    SetSDKLanguage();
}

// One handler per code: a second registration replaces the first.
void OrvSDK::AddSdkCallback(std::int32_t opCode, SdkCallback callback) {
    _onSdkCallbacks[opCode] = std::move(callback);
}

void OrvSDK::RemoveSdkCallback(std::int32_t opCode) {
    _onSdkCallbacks.erase(opCode);
}

void OrvSDK::RemoveAllSdkCallback() {
    _onSdkCallbacks.clear();
}

void OrvSDK::BeCallFunc(const std::string& jsonStr) {
    // A copy: the handler may replace itself while it runs.
    if (SdkCallback callback = onSdkCallback) {
        callback(jsonStr);
    }
}

void OrvSDK::BeCallFunc2(const std::string& jsonStr) {
    // Stays -1 when the text does not parse, is not an object, or has no opCode that reads as a
    // 32-bit integer. The lookup below still runs, so these texts find a handler only if one is
    // registered under -1.
    std::int32_t opCode = -1;
    std::string error;
    auto json = engine::json::ParseBounded(jsonStr, error);
    if (json && json->is_object()) {
        auto it = json->find("opCode");
        if (it != json->end()) {
            opCode = engine::json::Int32(*it).value_or(-1);
        }
    }
    auto it = _onSdkCallbacks.find(opCode);
    if (it == _onSdkCallbacks.end() || !it->second) {
        return;
    }
    // A copy, because the handler may remove itself or reset the component, which would destroy
    // the stored function while it runs. It gets the original text, not the parsed JSON.
    SdkCallback callback = it->second;
    callback(jsonStr);
}

void OrvSDK::ChatCallFunc(const std::string& jsonStr) {
    if (SdkCallback callback = onSdkCallback) {
        callback(jsonStr);
    }
}

// "3:2" gives (3, 2), "3" gives (3, 0) and "3:2:9" gives (3, 2), since the second number ends at
// the next colon.
std::pair<int, int> OrvSDK::ParseSurroundingLengths(const std::string& strLength) {
    const auto colon = strLength.find(':');
    std::string_view text(strLength);
    const int before = ParseInt32(text.substr(0, colon)).value_or(0);
    int after = 0;
    if (colon != std::string::npos) {
        std::string_view rest = text.substr(colon + 1);
        after = ParseInt32(rest.substr(0, rest.find(':'))).value_or(0);
    }
    return {before, after};
}

void OrvSDK::DeleteSurroundingText(const std::string& strLength) {
    auto [before, after] = ParseSurroundingLengths(strLength);
    // With no keyboard receiver the event is dropped, not kept for later; the other keyboard entry
    // points do the same.
    if (IKeyboardEvents* keyboard = KeyboardEvents::Get()) {
        keyboard->DeleteSurroundingText(before, after);
    }
}

void OrvSDK::KeyboardCommitText(const std::string& text) {
    if (IKeyboardEvents* keyboard = KeyboardEvents::Get()) {
        keyboard->commitText(text);
    }
}

void OrvSDK::ComposingTextEvent(const std::string& text) {
    if (IKeyboardEvents* keyboard = KeyboardEvents::Get()) {
        keyboard->ComposingTextEvent(text);
    }
}

// The text is unused; the parameter is there because the table in OnMessage needs one signature
// for all entry points.
void OrvSDK::FinishComposingTextEvent(const std::string&) {
    if (IKeyboardEvents* keyboard = KeyboardEvents::Get()) {
        keyboard->FinishComposingTextEvent();
    }
}

void OrvSDK::ComposingRegionEvent(const std::string& lengthStr) {
    if (IKeyboardEvents* keyboard = KeyboardEvents::Get()) {
        keyboard->ComposingRegionEvent(ParseInt32(lengthStr).value_or(0));
    }
}

void OrvSDK::KeyboardVisiabilityChanged(const std::string& isKeyboardShown) {
    if (IKeyboardEvents* keyboard = KeyboardEvents::Get()) {
        // Only the exact text "true" means shown; anything else hides.
        keyboard->SetVisible(isKeyboardShown == "true");
    }
}

bool OrvSDK::OnMessage(std::string_view method, const std::string& argument) {
    using EntryPoint = void (OrvSDK::*)(const std::string&);
    // The names are matched exactly, spelling included, so they must stay what the native side
    // sends even if a method here is renamed.
    static const std::pair<std::string_view, EntryPoint> kEntryPoints[] = {
        {"BeCallFunc", &OrvSDK::BeCallFunc},
        {"BeCallFunc2", &OrvSDK::BeCallFunc2},
        {"ChatCallFunc", &OrvSDK::ChatCallFunc},
        {"DeleteSurroundingText", &OrvSDK::DeleteSurroundingText},
        {"KeyboardCommitText", &OrvSDK::KeyboardCommitText},
        {"ComposingTextEvent", &OrvSDK::ComposingTextEvent},
        {"FinishComposingTextEvent", &OrvSDK::FinishComposingTextEvent},
        {"ComposingRegionEvent", &OrvSDK::ComposingRegionEvent},
        {"KeyboardVisiabilityChanged", &OrvSDK::KeyboardVisiabilityChanged},
    };
    for (const auto& [name, entryPoint] : kEntryPoints) {
        if (name == method) {
            (this->*entryPoint)(argument);
            return true;
        }
    }
    return false;
}

std::string OrvSDK::EncodeCallNative(const std::string& jsonStr) {
    return EscapeUriDataString(jsonStr);
}

void OrvSDK::SetSDKLanguage() {
    const std::string code = OrvDef::GetSdkLang(OrvUtils::GetGameLang());
    // No SDK code for the game language: the activity is not called.
    if (code.empty()) {
        return;
    }
    OrvLog::Info("OrvSDK", "Set SDK Language {0}.", code);
    Call("setLanguage", code);
}

engine::Texture2D* OrvSDK::GetScreenShot() {
    engine::Bytes bytes = Call<engine::Bytes>("getScreenShot");
    engine::Texture2D* texture = chatTexture.Get();
    // The result is chatTexture itself, so the next screenshot overwrites it. A caller that wants
    // to keep the image has to copy it.
    if (!texture || !texture->LoadImage(bytes)) {
        return nullptr;
    }
    return texture;
}

// The static forwarders differ from the instance methods only in the letter case of "SDCard" and
// "Sdcard". Without an instance they return the same defaults as a call without an activity.
std::string OrvSDK::ReadSDCardFile(const std::string& path) {
    return _instance ? _instance->ReadSdcardFile(path) : std::string();
}

bool OrvSDK::WriteSDCardFile(const std::string& path, const std::string& content) {
    return _instance && _instance->WriteSdcardFile(path, content);
}

bool OrvSDK::DeleteSDCardFile(const std::string& path) {
    return _instance && _instance->DeleteSdcardFile(path);
}

std::string OrvSDK::GetDeviceLang() {
    return _instance ? _instance->GetLang() : std::string();
}

int OrvSDK::GetAndroidOSVersion() {
    return _instance ? _instance->AndroidOSVersion() : 0;
}

}  // namespace orv
