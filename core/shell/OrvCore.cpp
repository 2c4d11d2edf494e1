/*
 * Sets the engine's defaults and starts the core services, as the manager registered under the
 * Core slot. Awake registers the object; after that Reset restores the defaults and Run checks the
 * package, loads the manifest and configuration, settles the language and publishes the device
 * record. A restart goes through Reset and Run again on the same object, so both must bear being
 * repeated. The UI root getters stand apart from this and look their objects up on demand.
 */
#include "core/shell/OrvCore.h"

#include <nlohmann/json.hpp>

#include "core/OrvDef.h"
#include "core/config/OrvConf.h"
#include "core/log/OrvLog.h"
#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/RenderSettings.h"
#include "engine/Screen.h"
#include "engine/SystemInfo.h"
#include "engine/scene/SceneObject.h"
#include "platform/OrvUtils.h"
#include "res/FileUtils.h"

namespace orv {

using engine::Application;
using engine::SystemInfo;

namespace {

const char* kDeviceInfoBanner =
    "=============================== DEVICE INFO ===============================";

// The lookup is retried on every read until the tagged object exists.
toolkit::UIRoot* FindTaggedRoot(engine::Ref<toolkit::UIRoot>& cache, const char* tag) {
    if (toolkit::UIRoot* root = cache.Get()) {
        return root;
    }
    engine::SceneObject* object = engine::SceneObject::FindWithTag(tag);
    if (!object) {
        return nullptr;
    }
    // A tagged object without a UIRoot leaves the cache empty, so the next read searches again.
    cache = object->GetComponent<toolkit::UIRoot>();
    return cache.Get();
}

}  // namespace

// Reads the same engine field as OrvApp::FrameRate; no copy is kept, so a change made through
// either class shows in both.
int OrvCore::FrameRate() {
    return Application::targetFrameRate;
}
void OrvCore::SetFrameRate(int frameRate) {
    Application::targetFrameRate = frameRate;
}

void OrvCore::Awake() {
    Instance = this;
    Managers::Register(ManagerSlot::Core, this);
}

// Instance is cleared only if it still points here, so destroying an older object does not wipe
// out a newer one that has since awoken.
void OrvCore::OnDestroy() {
    Managers::Unregister(ManagerSlot::Core, this);
    if (Instance == this) {
        Instance = nullptr;
    }
}

toolkit::UIRoot* OrvCore::loadingUIRoot() {
    // Must be read before the lookup, which fills the cache: read afterwards, it would be true
    // whenever a root was found, and the setting below would never be applied. As it stands, the
    // setting is written only by the call that finds the root, and later changes to it are left
    // alone.
    const bool cached = static_cast<bool>(_loadingUIRoot);
    toolkit::UIRoot* root = FindTaggedRoot(_loadingUIRoot, "LUi");
    if (root && !cached) {
        root->ignoreScalingOnResize = false;
    }
    return root;
}

toolkit::UIRoot* OrvCore::loading3DUIRoot() {
    return FindTaggedRoot(_loading3DUIRoot, "LUi3D");
}

// Runs at the first start and at each restart, so engine settings that scripts changed in the
// meantime return to these values.
void OrvCore::Reset() {
    Application::targetFrameRate = OrvDef::FrameRate;
    // GameLang is a reference to GameLangHolder::Value, so this empties the language for readers
    // of the holder too, until it is chosen again during Run.
    GameLang.clear();
    DeviceID2Int = 0;
    DeviceID2Long = 0;
    Application::backgroundLoadingPriority = engine::ThreadPriority::Low;
    engine::Screen::sleepTimeout = engine::Screen::NeverSleep;
    engine::RenderSettings::fog = false;
    engine::RenderSettings::ambientMode = engine::AmbientMode::Flat;
    engine::RenderSettings::ambientSkyColor = engine::Color(0.6f, 0.6f, 0.6f, 1.0f);
}

void OrvCore::Run() {
    CheckPkgUpdate();  // before the configuration: it must not depend on it
    ReloadManifest();
    InitEngineConfig();
    CheckArabic(OrvUtils::GetGameLang());  // the choice reads the configuration just parsed
    // Logged after CheckArabic so that the line shows the language settled on. The last value is a
    // fixed true, not read from a setting.
    OrvLog::Info("Core", "Run App On Platform: {0}, Game Language: {1}, IsLoadAssetBundle: {2}",
                 OrvDef::GetBuildPlatformName(), GameLang, true);
    OrvLog::Info("Core", "[Resource AppRawPath]: {0}", OrvDef::AppRawPath());
    OrvLog::Info("Core", "[Resource AppResPath]: {0}", OrvDef::AppResPath());
    OrvLog::Info("Core", "[Resource AppResPathNoFileProtocol]: {0}",
                 OrvDef::AppResPathNoFileProtocol());
    OrvLog::Info("Core", "[Resource DataResPath]: {0}", OrvDef::DataResPath());
    OrvLog::Info(
        "Core", "================================================================================");

    // Built afresh on each Run, so after a restart values that change, such as the battery level
    // and screen size, are current. It has to come before the console output and the hand-over to
    // OrvUtils, which both use the stored text.
    DeviceInfo = BuildDeviceInfo();
    engine::Console::Log(kDeviceInfoBanner);
    engine::Console::Log(DeviceInfo);
    engine::Console::Log(kDeviceInfoBanner);
    OrvUtils::deviceInfo = DeviceInfo;
}

// Being part of Run, this hands the configuration text over again at each restart. CheckArabic
// depends on the result, so it must stay after this call.
void OrvCore::InitEngineConfig() {
    OrvConf::InitConfig(FileUtils::ReadResString(CONFIG_FILE), CONFIG_FILE);
}

std::string OrvCore::BuildDeviceInfo() {
    using engine::Screen;
    // An ordered_json keeps its keys in the order they are first assigned, where the plain json
    // type would sort them by name. Moving a line below therefore changes the text, and using a
    // key twice would overwrite the earlier value in its old place.
    nlohmann::ordered_json record;
    record["batteryLevel"] = SystemInfo::batteryLevel;
    // Enums are turned into names first, because the JSON library would otherwise store them as
    // bare numbers. The same goes for the other enum fields below.
    record["batteryStatus"] = engine::BatteryStatusName(SystemInfo::batteryStatus);
    record["operatingSystem"] = SystemInfo::operatingSystem;
    record["operatingSystemFamily"] =
        engine::OperatingSystemFamilyName(SystemInfo::operatingSystemFamily);
    record["processorType"] = SystemInfo::processorType;
    record["processorFrequency"] = SystemInfo::processorFrequency;
    record["processorCount"] = SystemInfo::processorCount;
    record["systemMemorySize"] = SystemInfo::systemMemorySize;
    record["deviceUniqueIdentifier"] = SystemInfo::deviceUniqueIdentifier;
    record["deviceName"] = SystemInfo::deviceName;
    record["supportsAccelerometer"] = SystemInfo::supportsAccelerometer;
    record["supportsGyroscope"] = SystemInfo::supportsGyroscope;
    record["supportsLocationService"] = SystemInfo::supportsLocationService;
    record["supportsVibration"] = SystemInfo::supportsVibration;
    record["supportsAudio"] = SystemInfo::supportsAudio;
    record["deviceType"] = engine::DeviceTypeName(SystemInfo::deviceType);
    record["graphicsMemorySize"] = SystemInfo::graphicsMemorySize;
    record["graphicsDeviceName"] = SystemInfo::graphicsDeviceName;
    record["graphicsDeviceVendor"] = SystemInfo::graphicsDeviceVendor;
    record["graphicsDeviceID"] = SystemInfo::graphicsDeviceID;
    record["graphicsDeviceVendorID"] = SystemInfo::graphicsDeviceVendorID;
    record["graphicsDeviceType"] = engine::GraphicsDeviceTypeName(SystemInfo::graphicsDeviceType);
    record["graphicsUVStartsAtTop"] = SystemInfo::graphicsUVStartsAtTop;
    record["graphicsDeviceVersion"] = SystemInfo::graphicsDeviceVersion;
    record["graphicsShaderLevel"] = SystemInfo::graphicsShaderLevel;
    record["graphicsMultiThreaded"] = SystemInfo::graphicsMultiThreaded;
    record["hasHiddenSurfaceRemovalOnGPU"] = SystemInfo::hasHiddenSurfaceRemovalOnGPU;
    record["hasDynamicUniformArrayIndexingInFragmentShaders"] =
        SystemInfo::hasDynamicUniformArrayIndexingInFragmentShaders;
    record["supportsShadows"] = SystemInfo::supportsShadows;
    record["supportsRawShadowDepthSampling"] = SystemInfo::supportsRawShadowDepthSampling;
    record["supportsMotionVectors"] = SystemInfo::supportsMotionVectors;
    record["supportsRenderToCubemap"] = SystemInfo::supportsRenderToCubemap;
    record["supportsImageEffects"] = SystemInfo::supportsImageEffects;
    record["supports3DTextures"] = SystemInfo::supports3DTextures;
    record["supports2DArrayTextures"] = SystemInfo::supports2DArrayTextures;
    record["supports3DRenderTextures"] = SystemInfo::supports3DRenderTextures;
    record["supportsCubemapArrayTextures"] = SystemInfo::supportsCubemapArrayTextures;
    record["copyTextureSupport"] = engine::CopyTextureSupportName(SystemInfo::copyTextureSupport);
    record["supportsComputeShaders"] = SystemInfo::supportsComputeShaders;
    record["supportsInstancing"] = SystemInfo::supportsInstancing;
    record["supportsHardwareQuadTopology"] = SystemInfo::supportsHardwareQuadTopology;
    record["supports32bitsIndexBuffer"] = SystemInfo::supports32bitsIndexBuffer;
    record["supportsSparseTextures"] = SystemInfo::supportsSparseTextures;
    record["supportedRenderTargetCount"] = SystemInfo::supportedRenderTargetCount;
    record["supportsSeparatedRenderTargetsBlend"] = SystemInfo::supportsSeparatedRenderTargetsBlend;
    record["supportsMultisampledTextures"] = SystemInfo::supportsMultisampledTextures;
    record["supportsMultisampleAutoResolve"] = SystemInfo::supportsMultisampleAutoResolve;
    record["supportsTextureWrapMirrorOnce"] = SystemInfo::supportsTextureWrapMirrorOnce;
    record["usesReversedZBuffer"] = SystemInfo::usesReversedZBuffer;
    record["npotSupport"] = engine::NPOTSupportName(SystemInfo::npotSupport);
    record["maxTextureSize"] = SystemInfo::maxTextureSize;
    record["maxCubemapSize"] = SystemInfo::maxCubemapSize;
    record["supportsAsyncCompute"] = SystemInfo::supportsAsyncCompute;
    record["supportsGPUFence"] = SystemInfo::supportsGPUFence;
    record["supportsAsyncGPUReadback"] = SystemInfo::supportsAsyncGPUReadback;
    record["supportsMipStreaming"] = SystemInfo::supportsMipStreaming;
    // The key is broader than its source: it reports support for the 4x4 block size only.
    record["supportsAstc"] = SystemInfo::supportsAstc4x4;
    // Screen values are those at the moment of the call; a later resize does not update the
    // record.
    record["screenWidth"] = Screen::width;
    record["screenHeight"] = Screen::height;
    record["screenDpi"] = Screen::dpi;
    // Without an indent argument dump() gives compact text on a single line. It throws on strings
    // that are not valid UTF-8, so the names the system supplies must be in that encoding.
    return record.dump();
}

}  // namespace orv
