#pragma once
// Clears the scheduled local notifications (their ids are kept by the
// scripts in the preference "pormelta_notify_ids") at every reset and on
// resume, and forwards application pause and resume to the scripts.

#include <functional>

#include "core/app/Managers.h"
#include "engine/scene/Behaviour.h"

namespace orv {

using NotifyCallback = std::function<void(bool paused)>;

class OrvNotification : public engine::Behaviour, public IManager {
    ORV_TYPE(OrvNotification, engine::Behaviour)
public:
    static inline const std::string NotifyIdsKey = "pormelta_notify_ids";

    static OrvNotification* Instance() { return _instance; }

    NotifyCallback onAppPause;

    // CleanNotification, then forgets onAppPause.
    void Reset() override;
    void Run() override {}
    // Empties the stored ids and cancels every one that is a number.
    void CleanNotification();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    static inline OrvNotification* _instance = nullptr;
};

}  // namespace orv
