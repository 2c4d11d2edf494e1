/*
 * Builds the script class OrvUtils in three steps that share one class builder: BindOrvUtils opens
 * the class and adds the general functions, then BindUIHelpers and BindAssetMakers add theirs to
 * the same builder. Most entries forward straight to OrvUtils; lambdas step in where a script
 * value needs converting or checking. Functions that make a texture, mesh or material pass the
 * result through CreatedAssets::Keep before a script gets it. Where a texture size comes from a
 * script, it is checked before anything is created.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/CreatedAssets.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "platform/OrvUtils.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/EventListShared.h"
#include "scripting/bindings/TextureSizeArg.h"
#include "toolkit/UISlider.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"

namespace orv {

namespace {

using engine::CreatedAssets;

// A delegate added to a list whose owner is gone is dropped: 0, no handle.
double AddToList(const std::shared_ptr<EventListRef>& list, std::function<void()> callback,
                 bool oneShot) {
    // Either step can come up empty: there may be no list reference at all, or the reference may
    // no longer lead to a list.
    toolkit::EventList* target = list ? list->Get() : nullptr;
    // The handle goes out as a double, the usual form of a Lua number. Scripts have to treat 0 as
    // "not added", since that is the result when there is no list; the callback is then dropped
    // along with the parameter.
    return target ? static_cast<double>(
                        OrvUtils::AddEventDelegate(*target, std::move(callback), oneShot))
                  : 0.0;
}

// Takes the builder by reference and extends the class the caller opened; it does not register a
// class of its own.
void BindUIHelpers(bind::ClassBuilder<void>& cls) {
    using U = OrvUtils;
    using engine::SceneObject;
    // SetTargetMinPanel numbers panels upwards from the given depth, so three panels from 10 get
    // 10, 11 and 12. A script that stacks windows can ask GetMaxTargetDepth first and start the
    // next window one above, with -1 meaning that no panel was found. AddEventDelegate has two
    // forms, and the shorter one stands for oneShot = false.
    cls.Static("SetTargetMinPanel", &U::SetTargetMinPanel,
               "Gives the panels below an object the depths depth, depth + 1, ...")
        .Static("GetMaxTargetDepth", &U::GetMaxTargetDepth,
                "The largest panel depth below an object, or -1.")
        .Static("GetPanelDepthMaxMin", &U::GetPanelDepthMaxMin,
                "The object of the deepest (or shallowest) panel below target.")
        .Static("GetParentPanelDepthMaxMin", &U::GetParentPanelDepthMaxMin,
                "The same over the panels on target and its ancestors.")
        .Static("UseFilter", &U::UseFilter, "Tints the sprites below an object, greys its labels.")
        .Static("RemoveFilter", &U::RemoveFilter, "Undoes UseFilter.")
        .Static("AddUISliderDragFinish", &U::AddUISliderDragFinish,
                "Calls a function when a drag on the slider ends.")
        .Static(
            "AddEventDelegate",
            [](const std::shared_ptr<EventListRef>& list, std::function<void()> callback) {
                // Not one-shot: the callback stays on the list after it has been called. It is
                // moved rather than copied, as it is not needed here again.
                return AddToList(list, std::move(callback), false);
            },
            "Adds a callback to a toolkit event list; returns its handle.")
        .Static("AddEventDelegate", &AddToList,
                "Adds a callback, removed after one call when oneShot.")
        .Static("SetHeadIcon", &U::SetHeadIcon,
                "Shows a data-directory image in a sprite (uiSprite, filePath, spriteName).")
        .Static("SetHeadTexture", &U::SetHeadTexture,
                "Shows a data-directory image in a texture widget (uiTexture, filePath, name).")
        .Static("IsFingerOverUI", &U::IsFingerOverUI, "Whether any touch is over the UI.")
        .Static("IsMouseOverUI", &U::IsMouseOverUI, "Whether the pointer is over the UI.")
        .Static(
            "CreateMaterialWithShader",
            [](const std::string& shader) {
                // Kept so that the material lives on after this call; a script that makes many
                // should destroy those it no longer needs.
                return CreatedAssets::Keep(U::CreateMaterialWithShader(shader));
            },
            "A new material with the shader of that name.");
}

// Everything bound here creates an asset, and each result goes through Keep. These assets stay
// until they are destroyed, so a script that captures or creates repeatedly has to destroy the old
// ones.
void BindAssetMakers(bind::ClassBuilder<void>& cls) {
    using U = OrvUtils;
    using engine::TextureFormat;
    // CreateTexture2D comes with two, four or five arguments. There is no form with three, so a
    // script that gives a format also says whether it wants mipmaps.
    cls.Static(
           "CreateTexture2D",
           [](int width, int height) {
               // Stands before the creation, so a size it refuses never reaches the texture code.
               RequireTextureSize(width, height);
               return CreatedAssets::Keep(U::CreateTexture2D(width, height));
           },
           "A new RGBA32 texture (each side 1 to the device's maxTextureSize).")
        .Static(
            "CreateTexture2D",
            [](int width, int height, TextureFormat format, bool mipMap) {
                RequireTextureSize(width, height);
                return CreatedAssets::Keep(U::CreateTexture2D(width, height, format, mipMap));
            },
            "A new texture of a format.")
        .Static(
            "CreateTexture2D",
            [](int width, int height, TextureFormat format, bool mipMap, bool linear) {
                RequireTextureSize(width, height);
                return CreatedAssets::Keep(
                    U::CreateTexture2D(width, height, format, mipMap, linear));
            },
            "A new texture of a format, linear or not.")
        .Static(
            "CreatePlane",
            [](float width, float height, float pivotX, float pivotZ, const engine::Rect& uvRect,
               const engine::Color& color) {
                return CreatedAssets::Keep(
                    U::CreatePlane(width, height, pivotX, pivotZ, uvRect, color));
            },
            "A quad mesh named \"Mesh\" on the ground plane.")
        .Static(
            "CameraCapture",
            [](const std::vector<engine::Camera*>& camera, const engine::Rect& rect, int rWidth,
               int rHeight) {
                // Two sizes are checked because two images are involved: the target the cameras
                // render into, and the part of it that is copied into the resulting texture.
                RequireTextureSize(rWidth, rHeight);
                // The cast drops fractions, so a width of 256.9 is checked as 256, and 0.5 counts
                // as 0, which is below the smallest allowed side.
                RequireTextureSize(static_cast<int>(rect.width), static_cast<int>(rect.height));
                return CreatedAssets::Keep(U::CameraCapture(camera, rect, rWidth, rHeight));
            },
            "Renders cameras into a rWidth x rHeight target; a texture of rect of it (both "
            "sizes 1 to the device's maxTextureSize a side).");
}

}  // namespace

void BindOrvUtils(bind::Registry& registry) {
    using U = OrvUtils;
    // Held in a named variable because the two helpers at the end take it by non-const reference,
    // which a temporary could not bind to.
    auto cls = registry.StaticClass("OrvUtils", "Device utilities.");
    // deviceInfo and normalColorFilter are static members of OrvUtils, so a write from one script
    // is seen by everything that reads them. Two pairs are easy to confuse: CalcMD5 takes bytes
    // while GetMd5Hash takes text, and TimeStamp counts seconds while GetNowTicks gives
    // milliseconds as text, so 2 seconds in the one are 2000 in the other. EscapeDataString takes
    // an optional text, so nil is encoded like an empty string instead of being refused.
    cls.Constant("MaxInt", U::MaxInt, "The largest 32-bit integer.")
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
        .Static(
            "EscapeDataString",
            [](const std::optional<std::string>& s) { return U::EscapeDataString(s.value_or("")); },
            "Percent-encodes a text; nil gives \"\".")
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
                // Decodes into a texture the script already has, so nothing new is created and
                // Keep is not involved.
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
                // velocity is this lambda's own copy, which SmoothDamp1 updates in place. Lua
                // passes numbers by value, so the script's variable does not change and the new
                // velocity has to be returned.
                float value = U::SmoothDamp1(current, target, velocity, smoothTime);
                // The script feeds the second element back as velocity in its next call. If it
                // kept passing its starting velocity, say 0, each step would begin from rest and
                // the smoothing would be lost.
                return std::vector<float>{value, velocity};
            },
            "Smoothed value and new velocity, as {value, velocity}.");
    // Both helpers add to the class opened above, so scripts find their functions under OrvUtils
    // beside the others.
    BindUIHelpers(cls);
    BindAssetMakers(cls);
}

}  // namespace orv
