#pragma once
// A behaviour that writes every callback it receives into a shared log as
// "<object name>.<callback>", and optional hooks to act inside a callback.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine::test {

using Log = std::vector<std::string>;

class Recorder : public Behaviour {
    ORV_TYPE(Recorder, Behaviour)
public:
    Recorder() = default;
    Recorder(const Recorder& other) = default;
    ~Recorder() override {
        if (onFreed) {
            onFreed();
        }
    }

    Log* log = nullptr;
    std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onDestroy;
    // When its memory is released.
    std::function<void()> onFreed;
    int value = 0;
    bool logFixed = false;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void FixedUpdate() override {
        if (logFixed) {
            Note("FixedUpdate", nullptr);
        }
    }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", nullptr); }
    void OnDisable() override { Note("OnDisable", nullptr); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override {
        Note(paused ? "OnApplicationPause(True)" : "OnApplicationPause(False)", nullptr);
    }
    void OnApplicationQuit() override { Note("OnApplicationQuit", nullptr); }

private:
    void Note(const char* what, const std::function<void(Recorder&)>& hook) {
        if (log) {
            log->push_back(Name() + "." + what);
        }
        if (hook) {
            hook(*this);
        }
    }
};

// Adds a recorder that logs from its first callback on.
inline Recorder* AddRecorder(SceneObject* object, Log& log) {
    auto recorder = std::make_shared<Recorder>();
    recorder->log = &log;
    return static_cast<Recorder*>(object->AddComponent(recorder));
}

// Adds a recorder to a new root object named name.
inline Recorder* AddRecorder(const std::string& name, Log& log, bool active = true) {
    SceneObject* object = SceneObject::Create(name);
    object->SetActive(active);
    return AddRecorder(object, log);
}

// Keeps the entries whose callback is one of those given.
inline Log Only(const Log& log, std::vector<std::string> callbacks) {
    Log out;
    for (auto& entry : log) {
        auto dot = entry.rfind('.');
        std::string callback = entry.substr(dot + 1);
        for (auto& c : callbacks) {
            if (callback == c) {
                out.push_back(entry);
            }
        }
    }
    return out;
}

}  // namespace orv::engine::test
