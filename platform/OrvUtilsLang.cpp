// The game language choice.

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "core/GameLangHolder.h"
#include "core/OrvDef.h"
#include "core/config/OrvConf.h"
#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/PreferenceStore.h"
#include "platform/OrvSDK.h"
#include "platform/OrvUtils.h"

namespace orv {

namespace {

// The supported languages in the order the configuration lists them: the
// prefix test takes the first that matches. The configuration keeps them as
// a sorted set, so the order comes from the file when it has the list.
std::vector<std::string> SupportedInOrder() {
    const auto& set = OrvConf::SupportLangs();
    std::vector<std::string> ordered;
    if (!set) {
        return ordered;
    }
    // Codes already placed, which drops repeats in the file's list and tells the last loop what is
    // left to add.
    std::set<std::string> taken;
    const auto& data = OrvConf::Data();
    if (data.is_object()) {
        auto it = data.find("support_langs");
        if (it != data.end() && it->is_array()) {
            for (const auto& code : *it) {
                // A listed code counts only if it is in the supported set too. With the set
                // {ar_sa, en_us, ko_kr} and the list "ko_kr", "en_us", "ko_kr", the order so far
                // is ko_kr, en_us.
                if (code.is_string() && set->count(code.get<std::string>()) &&
                    taken.insert(code.get<std::string>()).second) {
                    ordered.push_back(code.get<std::string>());
                }
            }
        }
    }
    // Supported codes the file did not list follow in sorted order, ar_sa in the example above, so
    // each supported code appears exactly once.
    for (const std::string& code : *set) {
        if (!taken.count(code)) {
            ordered.push_back(code);
        }
    }
    return ordered;
}

// The part before the first "_", followed by "_".
std::string LangPrefix(const std::string& lang) {
    // Without an underscore find returns npos and the whole text is taken: "ko" gives "ko_", just
    // as "ko_kr" does.
    return lang.substr(0, lang.find('_')) + "_";
}

std::optional<std::string> FirstWithPrefix(const std::string& lang) {
    const std::string prefix = LangPrefix(lang);
    for (std::string& code : SupportedInOrder()) {
        if (code.find(prefix) != std::string::npos) {
            // The list is a copy built for this loop, so moving a string out of it leaves the
            // configuration untouched.
            return std::move(code);
        }
    }
    return std::nullopt;
}

bool Supports(const std::string& lang) {
    const auto& set = OrvConf::SupportLangs();
    if (!set) {
        return false;
    }
    // A sibling is enough: "en_gb" counts as supported when only "en_us" is in the set.
    return set->count(lang) > 0 || FirstWithPrefix(lang).has_value();
}

// Tries the candidate in a fixed order: special mapping, exact match, first code sharing the
// prefix, then the default language.
std::string ChooseLang(std::string candidate) {
    if (candidate.empty()) {
        return OrvDef::GetDefaultLang();
    }
    // Mapped before the support test, so a code that isn't supported itself can still lead to one
    // that is. The mapping is applied once; its result is not looked up again.
    if (const auto& special = OrvConf::SpecialLangs()) {
        if (auto it = special->find(candidate); it != special->end()) {
            candidate = it->second;
        }
    }
    const auto& set = OrvConf::SupportLangs();
    if (!set) {
        return OrvDef::GetDefaultLang();
    }
    if (set->count(candidate)) {
        return candidate;
    }
    return FirstWithPrefix(candidate).value_or(OrvDef::GetDefaultLang());
}

}  // namespace

std::string OrvUtils::LangFileName() {
    return Format(OrvDef::LangFormat, engine::Application::identifier);
}

std::string OrvUtils::GetSetLang() {
    std::string lang = OrvSDK::ReadSDCardFile(LangFileName());
    if (lang.empty()) {
        lang = engine::PreferenceStore::GetString(OrvDef::PrefLangKey, "");
    }
    return lang;
}

std::string OrvUtils::GetGameLang() {
    // An empty value means that no choice has been made. Once it is set, changes to the language
    // file or the preference have no effect until it is cleared.
    if (!GameLangHolder::Value.empty()) {
        return GameLangHolder::Value;
    }
    std::string candidate = GetSetLang();
    if (candidate.empty()) {
        candidate = OrvSDK::GetDeviceLang();
    }
    GameLangHolder::Value = ChooseLang(std::move(candidate));
    return GameLangHolder::Value;
}

bool OrvUtils::IsSupportLang(const std::string& lang) {
    return Supports(lang);
}

bool OrvUtils::IsSupportDeviceLang() {
    const std::string lang = OrvSDK::GetDeviceLang();
    // The empty check has to come first: an empty language would give the prefix "_", which is
    // found in any code with an underscore.
    return !lang.empty() && Supports(lang);
}

bool OrvUtils::IsArabicLang() {
    const std::string lang = GetGameLang();
    if (lang.size() < 2) {
        return false;
    }
    std::string head = lang.substr(0, 2);
    for (char& c : head) {
        // tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char. "AR_sa" and "ar" both pass.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return head == "ar";
}

bool OrvUtils::IsKo() {
    return GetGameLang() == "ko_kr";
}

// Returns the stored or device code as it is, with no special mapping, support test or caching, so
// it can differ from GetGameLang and name an unsupported language.
std::string OrvUtils::GetGameLangCode() {
    std::string lang = GetSetLang();
    if (lang.empty()) {
        lang = OrvSDK::GetDeviceLang();
    }
    return lang.empty() ? OrvDef::GetDefaultLang() : lang;
}

// Looks at the device only, so a language the player has set does not change it.
std::string OrvUtils::GetTransLangCode() {
    std::string lang = OrvSDK::GetDeviceLang();
    return lang.empty() ? OrvDef::GetDefaultLang() : lang;
}

}  // namespace orv
