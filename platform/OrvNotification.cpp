/*
 * Keeps scheduled local notifications from outliving the moment the player is back in the game.
 * Scripts store the ids in a preference; a reset or a resume reads that list, empties it and
 * cancels each numeric id.
 */
#include "platform/OrvNotification.h"

#include "core/log/OrvLog.h"
#include "engine/PreferenceStore.h"
#include "engine/native/LocalNotifications.h"
#include "platform/sdk/ParseInt.h"

namespace orv {

void OrvNotification::Awake() {
    _instance = this;
    Managers::Register(ManagerSlot::Notification, this);
}

void OrvNotification::OnDestroy() {
    Managers::Unregister(ManagerSlot::Notification, this);
    if (_instance == this) {
        _instance = nullptr;
    }
}

void OrvNotification::Reset() {
    CleanNotification();
    onAppPause = nullptr;
}

// Ids are separated by bars: "12|x|7" cancels 12, skips x and cancels 7. Without a bar the whole
// text is one entry and the loop ends after it.
void OrvNotification::CleanNotification() {
    const std::string ids = engine::PreferenceStore::GetString(NotifyIdsKey, "");
    engine::PreferenceStore::SetString(NotifyIdsKey, "");
    OrvLog::Info("OrvNotification", "clear all " + ids);
    std::string_view rest(ids);
    while (true) {
        const auto bar = rest.find('|');
        if (auto id = ParseInt32(rest.substr(0, bar))) {
            engine::LocalNotifications::Cancel(*id);
        }
        if (bar == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(bar + 1);
    }
}

void OrvNotification::OnApplicationPause(bool paused) {
    // The handler runs before the cleanup, so ids it stores during a resume are cancelled too.
    if (NotifyCallback callback = onAppPause) {
        callback(paused);
    }
    if (!paused) {
        OrvLog::Info("OrvNotification", "OnApplicationPause");
        CleanNotification();
    }
}

}  // namespace orv
