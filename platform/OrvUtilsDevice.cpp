// Device and configuration queries, and the thin wrappers for the scripts.

#include <cmath>

#include "core/config/OrvConf.h"
#include "engine/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/native/DeviceServices.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "platform/OrvSDK.h"
#include "platform/OrvUtils.h"

namespace orv {

using engine::DeviceServices;
using engine::NetworkReachability;
using engine::Screen;

bool OrvUtils::IsPad() {
    // The density is the divisor below, so zero or less has to be turned away first.
    if (Screen::dpi <= 0.0f) {
        return false;
    }
    const double width = Screen::width;
    const double height = Screen::height;
    // Pixels along the diagonal divided by pixels per inch give inches: 2048 x 1536 at 264 dpi is
    // 2560 / 264, about 9.7, so true, while 1920 x 1080 at 400 dpi is about 5.5, so false.
    return std::sqrt(width * width + height * height) / Screen::dpi >= 7.0;
}

int OrvUtils::GetNetworkStatus() {
    switch (DeviceServices::internetReachability) {
        case NetworkReachability::NotReachable:
            return 0;
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return 1;
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return 2;
    }
    // Reached only by a value outside the three cases. There is no default label, so a new
    // enumerator lands here until it gets a case of its own.
    return 3;
}

// CameraCapture creates its render target in this same format, so the answer also tells whether
// that format is available for a capture.
bool OrvUtils::IsSupportARGB32() {
    return engine::RenderTexture::SupportsFormat(engine::RenderTextureFormat::ARGB32);
}

void OrvUtils::Vibrate() {
    DeviceServices::Vibrate();
}

// This and the configuration getters below ask OrvConf on each call and keep no copy here.
bool OrvUtils::IsTest() {
    return OrvConf::IsTest();
}
bool OrvUtils::IsUwa() {
    return OrvConf::IsUwa();
}
std::string OrvUtils::VersionCheckUrl() {
    return OrvConf::VersionCheckUrl();
}
std::string OrvUtils::CdnUrl() {
    return OrvConf::CdnUrl();
}
std::string OrvUtils::AvatarUrl() {
    return OrvConf::AvatarUrl();
}
std::string OrvUtils::ChatResUrl() {
    return OrvConf::ChatResUrl();
}
std::string OrvUtils::UploadUrl() {
    return OrvConf::UploadUrl();
}

void OrvUtils::QuitGame() {
    // Without an SDK instance the request is dropped and the game keeps running.
    if (OrvSDK* sdk = OrvSDK::Instance()) {
        sdk->QuitGame();
    }
}

engine::SceneObject* OrvUtils::CreateSceneObject(const std::string& name) {
    return engine::SceneObject::Create(name);
}

engine::SceneObject* OrvUtils::FindWithTag(const std::string& tag) {
    return engine::SceneObject::FindWithTag(tag);
}

// A null child is ignored, while the parent is handed on unchecked, null included. Position and
// rotation are not set here.
void OrvUtils::SetTransformParent(engine::Transform* child, engine::Transform* parent) {
    if (!child) {
        return;
    }
    child->SetParent(parent);
    // Comes after SetParent because the local scale is relative to the parent: whatever
    // re-parenting does to it, the child ends at one.
    child->SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
}

// Makes a new object on each call, without looking for an existing one of that name. The returned
// camera is a component of that object.
engine::Camera* OrvUtils::CreateCamera(const std::string& name, const std::string& tag) {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    object->SetTag(tag);
    return object->AddComponent<engine::Camera>();
}

// Nothing here keeps a reference, so the texture lives as long as the caller holds the pointer.
std::shared_ptr<engine::Texture2D> OrvUtils::CreateTexture2D(int width, int height) {
    return std::make_shared<engine::Texture2D>(width, height);
}

std::shared_ptr<engine::Texture2D> OrvUtils::CreateTexture2D(int width, int height,
                                                             engine::TextureFormat format, bool) {
    return std::make_shared<engine::Texture2D>(width, height, format);
}

std::shared_ptr<engine::Texture2D> OrvUtils::CreateTexture2D(int width, int height,
                                                             engine::TextureFormat format, bool,
                                                             bool) {
    return std::make_shared<engine::Texture2D>(width, height, format);
}

// currentVelocity is both read and updated, so the caller keeps one variable per animated value
// and passes the same one at each step.
float OrvUtils::SmoothDamp1(float current, float target, float& currentVelocity, float smoothTime) {
    return engine::Mathf::SmoothDamp(current, target, currentVelocity, smoothTime);
}

// The velocity is carried between steps as in SmoothDamp1, here as a vector.
engine::Vector3 OrvUtils::SmoothDamp3(const engine::Vector3& current, const engine::Vector3& target,
                                      engine::Vector3& currentVelocity, float smoothTime) {
    return engine::Vector3::SmoothDamp(current, target, currentVelocity, smoothTime);
}

void OrvUtils::SetLightColor(engine::SceneObject* lightGO, float r, float g, float b, float a) {
    // A null object and an object without a light both give a null pointer here, and the call then
    // changes nothing.
    if (engine::Light* light = lightGO ? lightGO->GetComponent<engine::Light>() : nullptr) {
        light->color = engine::Color(r, g, b, a);
    }
}

std::vector<engine::Color> OrvUtils::CreateColorList(int capacity) {
    std::vector<engine::Color> list;
    // Only room is reserved, so the list comes back empty. A negative capacity is raised to 0
    // first, because -1 cast to size_t would become a huge number and make reserve throw.
    list.reserve(static_cast<std::size_t>(std::max(capacity, 0)));
    return list;
}

std::vector<engine::Vector2> OrvUtils::CreateVector2List(int capacity) {
    std::vector<engine::Vector2> list;
    // The same clamp as in CreateColorList, and again the list has no elements yet.
    list.reserve(static_cast<std::size_t>(std::max(capacity, 0)));
    return list;
}

}  // namespace orv
