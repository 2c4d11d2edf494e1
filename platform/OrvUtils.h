#pragma once
// Device utilities the scripts and the framework share: the game language
// choice, versions, digests, time stamps, text escaping, device and
// configuration queries, object paths for analytics, a quad mesh, camera
// captures and thin wrappers over engine operations. Class-wide; main thread
// only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Bytes.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace orv::engine {
class Camera;
class Material;
class Mesh;
class SceneObject;
class Transform;
}  // namespace orv::engine

namespace orv::toolkit {
class EventList;
class UISlider;
class UISprite;
class UITexture;
}  // namespace orv::toolkit

namespace orv {

class OrvUtils {
public:
    static constexpr std::int32_t MaxInt = 2147483647;
    // The device-information JSON text the application root stores at start.
    static inline std::string deviceInfo;
    // The colour a filtered sprite gets back.
    static inline engine::Color normalColorFilter{1.0f, 1.0f, 1.0f, 1.0f};

    // Language. The game language is chosen once and kept in
    // OrvCore::GameLang (GameLangHolder) until the application root clears it; the choice
    // consults the language file of the shared storage, the preference
    // "Vorta.Lang", the device language and the configuration's supported
    // and special languages.
    static std::string GetGameLang();
    static bool IsSupportLang(const std::string& lang);
    static bool IsSupportDeviceLang();
    static bool IsArabicLang();
    static bool IsKo();
    // The language file's content, else the preference "Vorta.Lang", else "".
    static std::string GetSetLang();
    static std::string GetGameLangCode();
    static std::string GetTransLangCode();
    // "<package identifier>.lang", read through the SDK bridge.
    static std::string LangFileName();

    // -1, 0 or 1: the dot-separated parts compared as numbers, left to right
    // (a part that is not a number counts as 0); with every compared part
    // equal, the version with more parts is the larger.
    static int CompVersion(const std::string& versionA, const std::string& versionB);

    // 32 lower-case hexadecimal digits.
    static std::string CalcMD5(std::span<const std::uint8_t> data);
    static std::string GetMd5Hash(const std::string& input);

    // Seconds since 1970-01-01 UTC, rounded to the nearest (halves to even).
    static std::int32_t TimeStamp();
    static std::int32_t TimeStamp(std::chrono::system_clock::time_point now);
    // Milliseconds since 1970-01-01 UTC as decimal text, truncated.
    static std::string GetNowTicks();
    static std::string GetNowTicks(std::chrono::system_clock::time_point now);
    // RFC 3986 data-string escaping of the UTF-8 text, %XX upper case.
    static std::string EscapeDataString(const std::string& s);
    // One byte per character: ASCII kept, anything else '?'.
    static engine::Bytes Str2Byte(const std::string& str);

    // Device and configuration.
    // A screen diagonal of at least 7 inches (false when the density is
    // unknown).
    static bool IsPad();
    // 0 not reachable, 1 local-area network, 2 mobile data, 3 other.
    static int GetNetworkStatus();
    static bool Is32Bit() { return sizeof(void*) == 4; }
    static bool Is64Bit() { return sizeof(void*) == 8; }
    static bool IsIPhoneX() { return false; }
    static int GetReviewVersion() { return 1; }
    static bool IsSupportARGB32();
    static void Vibrate();
    static bool IsTest();
    static bool IsUwa();
    static std::string VersionCheckUrl();
    static std::string CdnUrl();
    static std::string AvatarUrl();
    static std::string ChatResUrl();
    static std::string UploadUrl();
    static void QuitGame();

    // Objects and analytics.
    // The object's name, then "/" and the names of up to 10 ancestors,
    // nearest first, stopping before the first "WindowLayer_" one.
    static std::string GetFullPath(engine::SceneObject* go);
    // Calls the scripts' "__G__BIGDATA_RECORD__" (path, type, actType, other)
    // when a Lua state is live and the object exists.
    static void BigDataRecord(engine::SceneObject* go, const std::string& type,
                              const std::string& actType, const std::string& other);
    static engine::SceneObject* FindChild(engine::SceneObject* obj, const std::string& name);
    // The name or path below target, else a depth-first search of the
    // children in order.
    static engine::Transform* FindDeepChild(engine::Transform* target,
                                            const std::string& childName);

    // UI panel depths over the toolkit's panels in a subtree, ordered by
    // ascending depth (ties keep their order in the hierarchy).
    // Gives the panels below obj (inactive ones too) the depths depth,
    // depth + 1, ...
    static void SetTargetMinPanel(engine::SceneObject* obj, int depth);
    // The largest panel depth below obj, or -1 without a panel.
    static int GetMaxTargetDepth(engine::SceneObject* obj, bool includeInactive);
    // The object of the deepest (maxDepth) or shallowest panel below target,
    // or null.
    static engine::SceneObject* GetPanelDepthMaxMin(engine::SceneObject* target, bool maxDepth,
                                                    bool includeInactive);
    // The same over the panels on target and its ancestors.
    static engine::SceneObject* GetParentPanelDepthMaxMin(engine::SceneObject* target,
                                                          bool maxDepth, bool includeInactive);
    // For go and every descendant: sprites take the colour, labels turn grey.
    static void UseFilter(engine::SceneObject* go, const engine::Color& color);
    // Sprites take normalColorFilter back, labels their own colours.
    static void RemoveFilter(engine::SceneObject* go);
    // Adds a handler to the slider's drag-finished event.
    static void AddUISliderDragFinish(toolkit::UISlider* uiSlider, std::function<void()> luafunc);
    // A data-directory image (a player's head icon) in a sprite or a texture
    // widget, decoded as RGBA by the web images (WebManager).
    static void SetHeadIcon(toolkit::UISprite* uiSprite, const std::string& filePath,
                            const std::string& spriteName);
    static void SetHeadTexture(toolkit::UITexture* uiTexture, const std::string& filePath,
                               const std::string& textureName);

    // Geometry and images.
    // A quad named "Mesh" on the plane y = 0; the caller owns it.
    static std::shared_ptr<engine::Mesh> CreatePlane(float width, float height, float pivotX,
                                                     float pivotZ, const engine::Rect& uvRect,
                                                     const engine::Color& color);
    static float LinearInterpokation(float d1, float d2, float a1, float a2, float d, bool limit);
    // Where the line meets the ground plane y = 0; zero for a level line.
    static engine::Vector3 Tracing(const engine::Vector3& lineVector,
                                   const engine::Vector3& linePoint);
    // Renders the cameras (activating their objects) into a rWidth x rHeight
    // target and reads rect of it into a new texture the caller owns.
    static std::shared_ptr<engine::Texture2D> CameraCapture(
        const std::vector<engine::Camera*>& camera, const engine::Rect& rect, int rWidth,
        int rHeight);
    static bool Texture2DLoadImg(engine::Texture2D* texture, std::span<const std::uint8_t> data);
    // Empty for no texture.
    static engine::Bytes EncodeToPNG(engine::Texture2D* tex);

    // Thin wrappers for the scripts.
    static engine::SceneObject* CreateSceneObject(const std::string& name);
    static engine::SceneObject* FindWithTag(const std::string& tag);
    // Re-parents, then sets the child's local scale to one.
    static void SetTransformParent(engine::Transform* child, engine::Transform* parent);
    static engine::Camera* CreateCamera(const std::string& name, const std::string& tag);
    static std::shared_ptr<engine::Texture2D> CreateTexture2D(int width, int height);
    static std::shared_ptr<engine::Texture2D> CreateTexture2D(int width, int height,
                                                              engine::TextureFormat format,
                                                              bool mipMap);
    static std::shared_ptr<engine::Texture2D> CreateTexture2D(int width, int height,
                                                              engine::TextureFormat format,
                                                              bool mipMap, bool linear);
    static float SmoothDamp1(float current, float target, float& currentVelocity, float smoothTime);
    static engine::Vector3 SmoothDamp3(const engine::Vector3& current,
                                       const engine::Vector3& target,
                                       engine::Vector3& currentVelocity, float smoothTime);
    // The colour of the light on the object; nothing without one.
    static void SetLightColor(engine::SceneObject* lightGO, float r, float g, float b, float a);
    static std::vector<engine::Color> CreateColorList(int capacity);
    // A material with the shader the shader cache has under that name (the
    // fallback shader when it has none); the caller owns it.
    static std::shared_ptr<engine::Material> CreateMaterialWithShader(const std::string& shader);
    // Adds a callback to a toolkit event list; returns its handle.
    static std::uint64_t AddEventDelegate(toolkit::EventList& list, std::function<void()> callback,
                                          bool oneShot = false);
    // Whether any current touch is over a UI element (the toolkit's ray test).
    static bool IsFingerOverUI();
    // Whether the pointer (the touch the input camera handled last) is over one.
    static bool IsMouseOverUI();
    static std::vector<engine::Vector2> CreateVector2List(int capacity);
};

}  // namespace orv
