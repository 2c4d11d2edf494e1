#pragma once
// Device and graphics capabilities. Class-wide, as the platform's own are.
//
// Values Linux tells (processor, memory, operating system, host name, battery,
// a device identifier derived from the machine id) are read from the machine;
// the rest are settable defaults with the values of a plausible mobile device.
// Every value is a plain field that tests may set; Reset() restores them all.
// Main thread only.

#include <string>

namespace orv::engine {

enum class BatteryStatus { Unknown = 0, Charging = 1, Discharging = 2, NotCharging = 3, Full = 4 };
enum class OperatingSystemFamily { Other = 0, MacOSX = 1, Windows = 2, Linux = 3 };
enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
enum class GraphicsDeviceType {
    Null = 4,
    OpenGLES2 = 8,
    OpenGLES3 = 11,
    Metal = 16,
    OpenGLCore = 17,
    Vulkan = 21,
};
enum class NPOTSupport { None = 0, Restricted = 1, Full = 2 };
// Flags: which texture copies the device can do.
enum class CopyTextureSupport : unsigned {
    None = 0,
    Basic = 1,
    Copy3D = 2,
    DifferentTypes = 4,
    TextureToRT = 8,
    RTToTexture = 16,
};
constexpr CopyTextureSupport operator|(CopyTextureSupport a, CopyTextureSupport b) {
    return static_cast<CopyTextureSupport>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(CopyTextureSupport set, CopyTextureSupport flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// Names as the device-information record writes them.
const char* BatteryStatusName(BatteryStatus value);
const char* OperatingSystemFamilyName(OperatingSystemFamily value);
const char* DeviceTypeName(DeviceType value);
const char* GraphicsDeviceTypeName(GraphicsDeviceType value);
const char* NPOTSupportName(NPOTSupport value);
// "None", or the set flags joined by ", " ("Basic, Copy3D").
std::string CopyTextureSupportName(CopyTextureSupport value);

class SystemInfo {
public:
    // The identifier given when the device has none.
    static constexpr const char* unsupportedIdentifier = "n/a";

    // Battery charge 0..1; negative when the device does not report it.
    static float batteryLevel;
    static BatteryStatus batteryStatus;
    static std::string operatingSystem;
    static OperatingSystemFamily operatingSystemFamily;
    static std::string processorType;
    // MHz; 0 when unknown.
    static int processorFrequency;
    static int processorCount;
    // MB.
    static int systemMemorySize;
    // Stable for the machine, not the machine id itself: a hash of it.
    static std::string deviceUniqueIdentifier;
    static std::string deviceName;
    static std::string deviceModel;
    static DeviceType deviceType;
    static bool supportsAccelerometer;
    static bool supportsGyroscope;
    static bool supportsLocationService;
    static bool supportsVibration;
    static bool supportsAudio;

    // MB.
    static int graphicsMemorySize;
    static std::string graphicsDeviceName;
    static std::string graphicsDeviceVendor;
    static int graphicsDeviceID;
    static int graphicsDeviceVendorID;
    static GraphicsDeviceType graphicsDeviceType;
    static bool graphicsUVStartsAtTop;
    static std::string graphicsDeviceVersion;
    static int graphicsShaderLevel;
    static bool graphicsMultiThreaded;
    static bool hasHiddenSurfaceRemovalOnGPU;
    static bool hasDynamicUniformArrayIndexingInFragmentShaders;
    static bool supportsShadows;
    static bool supportsRawShadowDepthSampling;
    static bool supportsMotionVectors;
    static bool supportsRenderToCubemap;
    static bool supportsImageEffects;
    static bool supports3DTextures;
    static bool supports2DArrayTextures;
    static bool supports3DRenderTextures;
    static bool supportsCubemapArrayTextures;
    static CopyTextureSupport copyTextureSupport;
    static bool supportsComputeShaders;
    static bool supportsInstancing;
    static bool supportsHardwareQuadTopology;
    static bool supports32bitsIndexBuffer;
    static bool supportsSparseTextures;
    static int supportedRenderTargetCount;
    static bool supportsSeparatedRenderTargetsBlend;
    // Sample-count capability; 0 when none.
    static int supportsMultisampledTextures;
    static bool supportsMultisampleAutoResolve;
    // 0 when unsupported.
    static int supportsTextureWrapMirrorOnce;
    static bool usesReversedZBuffer;
    static NPOTSupport npotSupport;
    // Texels.
    static int maxTextureSize;
    static int maxCubemapSize;
    static bool supportsAsyncCompute;
    static bool supportsGPUFence;
    static bool supportsAsyncGPUReadback;
    static bool supportsMipStreaming;
    // Whether the ASTC 4x4 RGBA texture format is supported.
    static bool supportsAstc4x4;

    // Every value back to its default, then the machine's values read again.
    static void Reset();
    // Reads the machine's values from the Linux files below root ("/" for the
    // real machine: proc/cpuinfo, proc/meminfo, proc/sys/kernel,
    // etc/os-release, etc/machine-id, sys/devices/system/cpu,
    // sys/class/power_supply). Values a file does not tell keep their
    // defaults.
    static void ReadMachine(const std::string& root = "/");
};

}  // namespace orv::engine
