#pragma once
// The core manager: applies the engine defaults on reset and, on run, checks
// the package, reads the configuration, picks the game language and logs the
// device information.

#include <cstdint>
#include <string>

#include "core/GameLangHolder.h"
#include "core/app/Managers.h"
#include "engine/scene/Behaviour.h"
#include "toolkit/UIRoot.h"

namespace orv {

struct ResIndexEntry;

class OrvCore : public engine::Behaviour, public IManager {
    ORV_TYPE(OrvCore, engine::Behaviour)
public:
    static inline OrvCore* Instance = nullptr;

    static inline const std::string VERSION_FILE = "version.json";
    static inline const std::string VERSION_FILE_32 = "version_32.json";
    static inline const std::string CONFIG_FILE = "config.json";

    // The same string as GameLangHolder::Value.
    static inline std::string& GameLang = GameLangHolder::Value;
    static inline std::int32_t DeviceID2Int = 0;
    static inline std::int64_t DeviceID2Long = 0;
    static inline bool IsArabic = false;
    // The device-information record as JSON text, for the device utilities.
    static inline std::string DeviceInfo;

    static int FrameRate();
    static void SetFrameRate(int frameRate);

    // The UI root tagged "LUi", found on first use and cached; finding it
    // switches off its ignoring of screen resizes. Null until it exists.
    toolkit::UIRoot* loadingUIRoot();
    // The same for "LUi3D", without changing any setting.
    toolkit::UIRoot* loading3DUIRoot();

    void Reset() override;
    void Run() override;
    // Reads "config.json" of the resources into the engine configuration.
    void InitEngineConfig();

    // A package newer than the installed resources (or another process
    // architecture) discards stale downloads and records the lazy downloads
    // of the package's index.
    static void CheckPkgUpdate();
    // Stores one index entry (types 2, 3 and 4) as a lazy-download record.
    static void SetLazyDownload(const std::string& version, const ResIndexEntry& entry);
    static void ReloadManifest();
    // The language argument is not consulted: the stored flag or the game
    // language decide.
    static void CheckArabic(const std::string& lang);

    // The record's JSON text: keys in a fixed order, enums by name.
    static std::string BuildDeviceInfo();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<toolkit::UIRoot> _loadingUIRoot;
    engine::Ref<toolkit::UIRoot> _loading3DUIRoot;
};

}  // namespace orv
