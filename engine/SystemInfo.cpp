/*
 * Describes the device through class-wide fields: fixed defaults, overlaid with what the Linux
 * proc, sys and etc trees report. A static initialiser runs Reset, which writes the defaults and
 * then calls ReadMachine, so the defaults must come first. ReadMachine hands the root path to one
 * reader per topic, and a reader whose source is missing leaves the present values standing. The
 * file and number helpers report missing or unusable input as an empty optional, which lets the
 * readers skip it without error handling of their own. The name functions at the end only turn
 * enum values into text.
 */
#include "engine/SystemInfo.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace orv::engine {

float SystemInfo::batteryLevel;
BatteryStatus SystemInfo::batteryStatus;
std::string SystemInfo::operatingSystem;
OperatingSystemFamily SystemInfo::operatingSystemFamily;
std::string SystemInfo::processorType;
int SystemInfo::processorFrequency;
int SystemInfo::processorCount;
int SystemInfo::systemMemorySize;
std::string SystemInfo::deviceUniqueIdentifier;
std::string SystemInfo::deviceName;
std::string SystemInfo::deviceModel;
DeviceType SystemInfo::deviceType;
bool SystemInfo::supportsAccelerometer;
bool SystemInfo::supportsGyroscope;
bool SystemInfo::supportsLocationService;
bool SystemInfo::supportsVibration;
bool SystemInfo::supportsAudio;
int SystemInfo::graphicsMemorySize;
std::string SystemInfo::graphicsDeviceName;
std::string SystemInfo::graphicsDeviceVendor;
int SystemInfo::graphicsDeviceID;
int SystemInfo::graphicsDeviceVendorID;
GraphicsDeviceType SystemInfo::graphicsDeviceType;
bool SystemInfo::graphicsUVStartsAtTop;
std::string SystemInfo::graphicsDeviceVersion;
int SystemInfo::graphicsShaderLevel;
bool SystemInfo::graphicsMultiThreaded;
bool SystemInfo::hasHiddenSurfaceRemovalOnGPU;
bool SystemInfo::hasDynamicUniformArrayIndexingInFragmentShaders;
bool SystemInfo::supportsShadows;
bool SystemInfo::supportsRawShadowDepthSampling;
bool SystemInfo::supportsMotionVectors;
bool SystemInfo::supportsRenderToCubemap;
bool SystemInfo::supportsImageEffects;
bool SystemInfo::supports3DTextures;
bool SystemInfo::supports2DArrayTextures;
bool SystemInfo::supports3DRenderTextures;
bool SystemInfo::supportsCubemapArrayTextures;
CopyTextureSupport SystemInfo::copyTextureSupport;
bool SystemInfo::supportsComputeShaders;
bool SystemInfo::supportsInstancing;
bool SystemInfo::supportsHardwareQuadTopology;
bool SystemInfo::supports32bitsIndexBuffer;
bool SystemInfo::supportsSparseTextures;
int SystemInfo::supportedRenderTargetCount;
bool SystemInfo::supportsSeparatedRenderTargetsBlend;
int SystemInfo::supportsMultisampledTextures;
bool SystemInfo::supportsMultisampleAutoResolve;
int SystemInfo::supportsTextureWrapMirrorOnce;
bool SystemInfo::usesReversedZBuffer;
NPOTSupport SystemInfo::npotSupport;
int SystemInfo::maxTextureSize;
int SystemInfo::maxCubemapSize;
bool SystemInfo::supportsAsyncCompute;
bool SystemInfo::supportsGPUFence;
bool SystemInfo::supportsAsyncGPUReadback;
bool SystemInfo::supportsMipStreaming;
bool SystemInfo::supportsAstc4x4;

namespace {

// Filled once when the program starts, after the fields above (same file).
const bool kInitialised = (SystemInfo::Reset(), true);

// Cuts spaces, tabs and line ends from both sides. Text made only of these returns early, because
// substr with npos as its start would throw.
std::string Trim(std::string_view text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// Copies until the end of the stream and does not ask for a size first, since files under /proc
// report a size of zero. A file that cannot be opened gives nullopt; an empty one gives empty
// text.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::optional<std::string> ReadLine(const std::filesystem::path& path) {
    auto content = ReadFile(path);
    if (!content) {
        return std::nullopt;
    }
    // Without a newline, find returns npos and substr takes the whole text. A blank first line
    // then counts as missing, so callers need only one check.
    std::string line = Trim(content->substr(0, content->find('\n')));
    if (line.empty()) {
        return std::nullopt;
    }
    return line;
}

// "key : value" lines of /proc files, in order.
template <class F>
void ForEachField(const std::string& text, F&& visit) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Splits at the first colon, so a value may contain further colons. Lines without one,
        // such as the blank lines between processors in cpuinfo, are skipped.
        auto colon = line.find(':');
        if (colon != std::string::npos) {
            visit(Trim(std::string_view(line).substr(0, colon)),
                  Trim(std::string_view(line).substr(colon + 1)));
        }
    }
}

// Reads the leading number and ignores what follows it, so "16384 kB" gives 16384. Text that does
// not start with a number, or one too large for long long, makes stoll throw, which becomes
// nullopt here.
std::optional<long long> ToNumber(const std::string& text) {
    try {
        return std::stoll(text);
    } catch (...) {
        return std::nullopt;
    }
}

// os-release values may be quoted, with backslash escapes inside.
std::string Unquote(const std::string& value) {
    // Only a matching pair of quotes is removed. The size check comes first because front and back
    // need a non-empty string, and a lone quote must not count as both ends.
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') ||
        value.back() != value.front()) {
        return value;
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        // Drops the backslash and keeps the character after it. The bound protects the closing
        // quote: in the four characters "a\" the backslash is at index 2, 2 + 2 is not below 4,
        // and so it is kept as plain text.
        if (value[i] == '\\' && i + 2 < value.size()) {
            ++i;
        }
        out += value[i];
    }
    return out;
}

std::optional<std::string> OsPrettyName(const std::filesystem::path& root) {
    // The names have no leading slash, because appending an absolute path would discard root. The
    // second file is tried when the first cannot be opened or has no PRETTY_NAME line.
    for (const char* file : {"etc/os-release", "usr/lib/os-release"}) {
        auto content = ReadFile(root / file);
        if (!content) {
            continue;
        }
        std::istringstream lines(*content);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("PRETTY_NAME=", 0) == 0) {
                // 12 is the length of "PRETTY_NAME=". Trimming comes before Unquote, since a
                // trailing space or carriage return would hide the closing quote.
                return Unquote(Trim(line.substr(12)));
            }
        }
    }
    return std::nullopt;
}

// An app-independent identifier that does not reveal the machine id itself.
std::string HashIdentifier(const std::string& machineId) {
    // The prefix is part of the hashed text, so changing it gives every machine a new identifier.
    std::string input = "orv.deviceUniqueIdentifier:" + machineId;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest returns 1 on success; on failure the digest is not read and the caller gets the
    // same text as a device without an identifier.
    if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return SystemInfo::unsupportedIdentifier;
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Takes the first 16 of the 32 SHA-256 bytes, high half first, which gives 32 hex digits: the
    // byte 0x3f becomes "3f".
    for (unsigned int i = 0; i < 16 && i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

void ReadProcessor(const std::filesystem::path& root) {
    if (auto cpuinfo = ReadFile(root / "proc/cpuinfo")) {
        int count = 0;
        std::string name;
        double maxMhz = 0;
        ForEachField(*cpuinfo, [&](const std::string& key, const std::string& value) {
            // Keys are compared with case: "processor" starts the block of one logical processor
            // and is counted, while "Processor" may carry the name. The first non-empty name wins,
            // as later blocks usually repeat it.
            if (key == "processor") {
                ++count;
            } else if (name.empty() && !value.empty() &&
                       (key == "model name" || key == "Hardware" || key == "Processor" ||
                        key == "cpu model")) {
                name = value;
            } else if (key == "cpu MHz") {
                try {
                    // Each processor reports its own clock, and the highest is kept. A value stod
                    // cannot parse is skipped, and the rest of the file is still read.
                    maxMhz = std::max(maxMhz, std::stod(value));
                } catch (...) {
                }
            }
        });
        // These checks keep the earlier values when cpuinfo lacks a key, so a file without
        // "processor" lines does not set the count to zero.
        if (count > 0) {
            SystemInfo::processorCount = count;
        }
        if (!name.empty()) {
            SystemInfo::processorType = name;
        }
        if (maxMhz > 0) {
            // Rounds to the nearest MHz, so 2399.998 becomes 2400, where a plain cast would give
            // 2399.
            SystemInfo::processorFrequency = static_cast<int>(std::lround(maxMhz));
        }
    }
    // The rated maximum, where the kernel tells it, beats the momentary clock.
    if (auto khz = ReadLine(root / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")) {
        if (auto value = ToNumber(*khz); value && *value > 0) {
            // The kernel gives this file in kHz: 2400000 / 1000 is 2400 MHz. It runs after the
            // cpuinfo part so that it replaces the clock found there.
            SystemInfo::processorFrequency = static_cast<int>(*value / 1000);
        }
    }
}

void ReadMemory(const std::filesystem::path& root) {
    auto meminfo = ReadFile(root / "proc/meminfo");
    if (!meminfo) {
        return;
    }
    ForEachField(*meminfo, [](const std::string& key, const std::string& value) {
        if (key == "MemTotal") {
            if (auto kb = ToNumber(value)) {
                // MemTotal is in kB and the division drops the remainder: 8000000 / 1024 gives
                // 7812 MB.
                SystemInfo::systemMemorySize = static_cast<int>(*kb / 1024);
            }
        }
    });
}

void ReadOperatingSystem(const std::filesystem::path& root) {
    auto type = ReadLine(root / "proc/sys/kernel/ostype");
    auto release = ReadLine(root / "proc/sys/kernel/osrelease");
    auto pretty = OsPrettyName(root);
    // With none of the three sources present, the default text stays, as it also does for a root
    // without these files.
    if (!type && !release && !pretty) {
        return;
    }
    std::string text = type.value_or("Linux");
    // Joins the parts that exist with spaces, in this order: type, release, then the
    // distribution's name, as in "Linux 6.1.0 Example OS".
    for (const auto& part : {release, pretty}) {
        if (part) {
            text += " " + *part;
        }
    }
    SystemInfo::operatingSystem = text;
    if (type.value_or("Linux") == "Linux") {
        SystemInfo::operatingSystemFamily = OperatingSystemFamily::Linux;
    }
}

void ReadBattery(const std::filesystem::path& root) {
    std::error_code error;
    // The error_code form reports a missing directory through error and does not throw, so a
    // machine without this tree keeps its battery values.
    std::filesystem::directory_iterator supplies(root / "sys/class/power_supply", error);
    if (error) {
        return;
    }
    for (const auto& supply : supplies) {
        // The directory lists mains adapters and other supplies too, so only entries whose type
        // reads "Battery" go further.
        if (ReadLine(supply.path() / "type").value_or("") != "Battery") {
            continue;
        }
        if (auto capacity = ReadLine(supply.path() / "capacity")) {
            if (auto percent = ToNumber(*capacity)) {
                // The file holds a percentage. It is clamped to 0..100 and divided as a float, so
                // 85 becomes 0.85; without a readable capacity the level stays as it was.
                SystemInfo::batteryLevel = std::clamp(*percent, 0LL, 100LL) / 100.0f;
            }
        }
        std::string status = ReadLine(supply.path() / "status").value_or("Unknown");
        // The kernel writes "Not charging" with a space, unlike the name BatteryStatusName
        // returns. A missing file or other wording ends as Unknown.
        SystemInfo::batteryStatus = status == "Charging"       ? BatteryStatus::Charging
                                    : status == "Discharging"  ? BatteryStatus::Discharging
                                    : status == "Not charging" ? BatteryStatus::NotCharging
                                    : status == "Full"         ? BatteryStatus::Full
                                                               : BatteryStatus::Unknown;
        // The first battery found decides, and further ones are not read.
        return;
    }
}

void ReadIdentity(const std::filesystem::path& root) {
    if (auto host = ReadLine(root / "proc/sys/kernel/hostname")) {
        SystemInfo::deviceName = *host;
    }
    // The second path is used when the first is missing or blank. With neither, or when hashing
    // fails, the field holds unsupportedIdentifier after a Reset.
    for (const char* file : {"etc/machine-id", "var/lib/dbus/machine-id"}) {
        if (auto id = ReadLine(root / file)) {
            SystemInfo::deviceUniqueIdentifier = HashIdentifier(*id);
            return;
        }
    }
}

}  // namespace

// The readers fill separate fields, so their order does not matter. No defaults are written here:
// called directly with another root, it writes over the present values, and what that root does
// not tell stays as it was.
void SystemInfo::ReadMachine(const std::string& root) {
    std::filesystem::path base(root);
    ReadProcessor(base);
    ReadMemory(base);
    ReadOperatingSystem(base);
    ReadBattery(base);
    ReadIdentity(base);
}

// Assigns every field of the class, so a value set by a test does not outlive it. A new field
// needs a line here too.
void SystemInfo::Reset() {
    // What the machine does not tell: a plausible mid-range phone.
    batteryLevel = -1.0f;
    batteryStatus = BatteryStatus::Unknown;
    operatingSystem = "Linux";
    operatingSystemFamily = OperatingSystemFamily::Linux;
    processorType = "Unknown";
    processorFrequency = 0;
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
    // ReadProcessor replaces this when cpuinfo lists processors.
    processorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    systemMemorySize = 4096;
    deviceUniqueIdentifier = unsupportedIdentifier;
    deviceName = "orv-device";
    deviceModel = "orv headless device";
    deviceType = DeviceType::Handheld;
    supportsAccelerometer = true;
    supportsGyroscope = true;
    supportsLocationService = true;
    supportsVibration = true;
    supportsAudio = true;
    graphicsMemorySize = 1024;
    graphicsDeviceName = "orv headless GPU";
    graphicsDeviceVendor = "orv";
    graphicsDeviceID = 0;
    graphicsDeviceVendorID = 0;
    graphicsDeviceType = GraphicsDeviceType::OpenGLES3;
    graphicsUVStartsAtTop = false;
    graphicsDeviceVersion = "OpenGL ES 3.2";
    graphicsShaderLevel = 50;
    graphicsMultiThreaded = true;
    hasHiddenSurfaceRemovalOnGPU = false;
    hasDynamicUniformArrayIndexingInFragmentShaders = true;
    supportsShadows = true;
    supportsRawShadowDepthSampling = true;
    supportsMotionVectors = true;
    supportsRenderToCubemap = true;
    supportsImageEffects = true;
    supports3DTextures = true;
    supports2DArrayTextures = true;
    supports3DRenderTextures = true;
    supportsCubemapArrayTextures = true;
    // Combines all five flags: 1 + 2 + 4 + 8 + 16 = 31.
    copyTextureSupport = CopyTextureSupport::Basic | CopyTextureSupport::Copy3D |
                         CopyTextureSupport::DifferentTypes | CopyTextureSupport::TextureToRT |
                         CopyTextureSupport::RTToTexture;
    supportsComputeShaders = true;
    supportsInstancing = true;
    supportsHardwareQuadTopology = false;
    supports32bitsIndexBuffer = true;
    supportsSparseTextures = false;
    supportedRenderTargetCount = 8;
    supportsSeparatedRenderTargetsBlend = true;
    supportsMultisampledTextures = 1;
    supportsMultisampleAutoResolve = true;
    supportsTextureWrapMirrorOnce = 0;
    usesReversedZBuffer = false;
    npotSupport = NPOTSupport::Full;
    maxTextureSize = 8192;
    maxCubemapSize = 8192;
    supportsAsyncCompute = false;
    supportsGPUFence = false;
    supportsAsyncGPUReadback = false;
    supportsMipStreaming = true;
    supportsAstc4x4 = true;
    // Has to stay last: a default assigned after it would overwrite what was read from the
    // machine.
    ReadMachine("/");
}

// The switch has no default label, so compilers can warn when a new enumerator lacks a case. The
// return after it serves values cast from an integer outside the enum; the name functions below
// follow the same pattern.
const char* BatteryStatusName(BatteryStatus value) {
    switch (value) {
        case BatteryStatus::Unknown:
            return "Unknown";
        case BatteryStatus::Charging:
            return "Charging";
        case BatteryStatus::Discharging:
            return "Discharging";
        case BatteryStatus::NotCharging:
            return "NotCharging";
        case BatteryStatus::Full:
            return "Full";
    }
    return "Unknown";
}

const char* OperatingSystemFamilyName(OperatingSystemFamily value) {
    switch (value) {
        case OperatingSystemFamily::Other:
            return "Other";
        case OperatingSystemFamily::MacOSX:
            return "MacOSX";
        case OperatingSystemFamily::Windows:
            return "Windows";
        case OperatingSystemFamily::Linux:
            return "Linux";
    }
    return "Other";
}

const char* DeviceTypeName(DeviceType value) {
    switch (value) {
        case DeviceType::Unknown:
            return "Unknown";
        case DeviceType::Handheld:
            return "Handheld";
        case DeviceType::Console:
            return "Console";
        case DeviceType::Desktop:
            return "Desktop";
    }
    return "Unknown";
}

// The enumerators have gaps, from 4 to 21, so the names cannot be looked up by using the value as
// a plain array index. A number in a gap, such as 5, gives "Null".
const char* GraphicsDeviceTypeName(GraphicsDeviceType value) {
    switch (value) {
        case GraphicsDeviceType::Null:
            return "Null";
        case GraphicsDeviceType::OpenGLES2:
            return "OpenGLES2";
        case GraphicsDeviceType::OpenGLES3:
            return "OpenGLES3";
        case GraphicsDeviceType::Metal:
            return "Metal";
        case GraphicsDeviceType::OpenGLCore:
            return "OpenGLCore";
        case GraphicsDeviceType::Vulkan:
            return "Vulkan";
    }
    return "Null";
}

const char* NPOTSupportName(NPOTSupport value) {
    switch (value) {
        case NPOTSupport::None:
            return "None";
        case NPOTSupport::Restricted:
            return "Restricted";
        case NPOTSupport::Full:
            return "Full";
    }
    return "None";
}

// Tests the flags in table order, which fixes the order of the text: 3 gives "Basic, Copy3D", and
// 16 gives "RTToTexture". Bits without a table entry add nothing, so a value made only of those
// gives "None". A new flag needs an entry here to be shown.
std::string CopyTextureSupportName(CopyTextureSupport value) {
    static const std::pair<CopyTextureSupport, const char*> kFlags[] = {
        {CopyTextureSupport::Basic, "Basic"},
        {CopyTextureSupport::Copy3D, "Copy3D"},
        {CopyTextureSupport::DifferentTypes, "DifferentTypes"},
        {CopyTextureSupport::TextureToRT, "TextureToRT"},
        {CopyTextureSupport::RTToTexture, "RTToTexture"},
    };
    std::string out;
    for (const auto& [flag, name] : kFlags) {
        if (HasFlag(value, flag)) {
            // The separator goes in front of each name but the first, so there is none left at the
            // end.
            out += out.empty() ? "" : ", ";
            out += name;
        }
    }
    return out.empty() ? "None" : out;
}

}  // namespace orv::engine
