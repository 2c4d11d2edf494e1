/*
 * Checks how SystemInfo fills its static values from Linux's text files. ReadMachine takes a root
 * directory, so the tests write a small tree of proc, sys and etc files into a temporary folder
 * and compare the parsed results. Values whose files are missing keep what they held before. Reset
 * returns the values to those of the machine running the test, which one test reads directly and
 * the fixture relies on for cleaning up.
 */
#include "engine/SystemInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>


#include "engine/RenderSettings.h"
#include "engine/Screen.h"
#include "tests/support/TempDir.h"

namespace orv::engine {
namespace {

// The values are static, so each test ends with a Reset to keep its made-up machine from reaching
// the next one.
class SystemInfoTest : public ::testing::Test {
protected:
    void TearDown() override { SystemInfo::Reset(); }
    test::TempDir _root;
};

TEST_F(SystemInfoTest, ReadsAnX86MachineFromItsLinuxFiles) {
    // Each processor entry counts as one, giving 2. The expected 3100 comes from the second
    // entry's 3100.2, not from the first one's 2399.998.
    _root.Write("proc/cpuinfo",
                "processor\t: 0\nmodel name\t: Example CPU @ 2.40GHz\ncpu MHz\t\t: 2399.998\n\n"
                "processor\t: 1\nmodel name\t: Example CPU @ 2.40GHz\ncpu MHz\t\t: 3100.2\n\n");
    // The file counts in kB and the result in units of 1024 kB: 16314876 / 1024 is about 15932.5,
    // stored as 15932.
    _root.Write("proc/meminfo", "MemTotal:       16314876 kB\nMemFree:         1234 kB\n");
    _root.Write("proc/sys/kernel/ostype", "Linux\n");
    _root.Write("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    _root.Write("proc/sys/kernel/hostname", "build-host\n");
    _root.Write("etc/os-release",
                "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    _root.Write("etc/machine-id", "0123456789abcdef0123456789abcdef\n");
    // The mains supply has no capacity or charge status, so the battery must be picked out by its
    // type.
    _root.Write("sys/class/power_supply/AC/type", "Mains\n");
    _root.Write("sys/class/power_supply/BAT0/type", "Battery\n");
    _root.Write("sys/class/power_supply/BAT0/capacity", "57\n");
    _root.Write("sys/class/power_supply/BAT0/status", "Not charging\n");
    SystemInfo::ReadMachine(_root.Str());

    EXPECT_EQ("Example CPU @ 2.40GHz", SystemInfo::processorType);
    EXPECT_EQ(2, SystemInfo::processorCount);
    EXPECT_EQ(3100, SystemInfo::processorFrequency);
    EXPECT_EQ(15932, SystemInfo::systemMemorySize);
    // Joins the kernel's type and release with PRETTY_NAME, without the files' line ends or the
    // quotes.
    EXPECT_EQ("Linux 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm)", SystemInfo::operatingSystem);
    EXPECT_EQ(OperatingSystemFamily::Linux, SystemInfo::operatingSystemFamily);
    EXPECT_EQ("build-host", SystemInfo::deviceName);
    EXPECT_FLOAT_EQ(0.57f, SystemInfo::batteryLevel);
    EXPECT_EQ(BatteryStatus::NotCharging, SystemInfo::batteryStatus);
    // A stable hash of the machine id, never the id itself.
    std::string id = SystemInfo::deviceUniqueIdentifier;
    EXPECT_EQ(32u, id.size());
    // The machine id is this half written twice, so the search would find either half of it.
    EXPECT_EQ(std::string::npos, id.find("0123456789abcdef"));
    // The same file must give the same identifier again, and a changed one below a different
    // identifier.
    SystemInfo::ReadMachine(_root.Str());
    EXPECT_EQ(id, SystemInfo::deviceUniqueIdentifier);
    _root.Write("etc/machine-id", "fedcba9876543210fedcba9876543210\n");
    SystemInfo::ReadMachine(_root.Str());
    EXPECT_NE(id, SystemInfo::deviceUniqueIdentifier);
}

TEST_F(SystemInfoTest, ReadsAnArmMachineAndKeepsDefaultsForWhatIsMissing) {
    SystemInfo::Reset();
    // Marker values, set after the Reset, which would overwrite them. This one must be replaced,
    // while the memory size and battery level must stay because the tree has no files for them.
    SystemInfo::processorType = "before";
    SystemInfo::systemMemorySize = 1234;
    SystemInfo::batteryLevel = -1;
    // There is no model name or clock speed here, so the name has to come from the Hardware line
    // and the speed from the cpufreq file.
    _root.Write("proc/cpuinfo",
                "processor\t: 0\nBogoMIPS\t: 38.40\n\nprocessor\t: 1\nBogoMIPS\t: 38.40\n\n"
                "Hardware\t: Example SoC\n");
    // This file is in kHz: 2841600 / 1000 is 2841.6, and the fraction is dropped.
    _root.Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "2841600\n");
    SystemInfo::ReadMachine(_root.Str());
    EXPECT_EQ("Example SoC", SystemInfo::processorType);
    EXPECT_EQ(2, SystemInfo::processorCount);
    EXPECT_EQ(2841, SystemInfo::processorFrequency);
    EXPECT_EQ(1234, SystemInfo::systemMemorySize);
    EXPECT_FLOAT_EQ(-1.0f, SystemInfo::batteryLevel);
}

TEST_F(SystemInfoTest, TheRealMachineFillsTheValuesLinuxTells) {
    SystemInfo::Reset();
    EXPECT_GE(SystemInfo::processorCount, 1);
    EXPECT_GT(SystemInfo::systemMemorySize, 0);
    EXPECT_FALSE(SystemInfo::processorType.empty());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(0u, SystemInfo::operatingSystem.rfind("Linux", 0));
    char host[256] = {};
    // One byte fewer than the zeroed buffer, so the name stays terminated even if it is cut short.
    ASSERT_EQ(0, gethostname(host, sizeof host - 1));
    EXPECT_EQ(host, SystemInfo::deviceName);
    // Settable, and restored by Reset.
    SystemInfo::graphicsDeviceType = GraphicsDeviceType::Vulkan;
    SystemInfo::Reset();
    EXPECT_EQ(GraphicsDeviceType::OpenGLES3, SystemInfo::graphicsDeviceType);
}

// These functions only turn values into text and leave SystemInfo's state alone, so the fixture is
// not needed.
TEST(SystemInfoNames, EnumerationsReadAsTheirValueNames) {
    EXPECT_STREQ("NotCharging", BatteryStatusName(BatteryStatus::NotCharging));
    EXPECT_STREQ("Handheld", DeviceTypeName(DeviceType::Handheld));
    EXPECT_STREQ("OpenGLES3", GraphicsDeviceTypeName(GraphicsDeviceType::OpenGLES3));
    EXPECT_STREQ("Restricted", NPOTSupportName(NPOTSupport::Restricted));
    EXPECT_STREQ("Linux", OperatingSystemFamilyName(OperatingSystemFamily::Linux));
    EXPECT_EQ("None", CopyTextureSupportName(CopyTextureSupport::None));
    // Combined flags are listed in a fixed order, whichever way round they were joined.
    EXPECT_EQ("Basic, RTToTexture",
              CopyTextureSupportName(CopyTextureSupport::RTToTexture | CopyTextureSupport::Basic));
    EXPECT_STREQ("Flat", AmbientModeName(AmbientMode::Flat));
}

}  // namespace
}  // namespace orv::engine
