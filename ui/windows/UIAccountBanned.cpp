/*
 * Fills the notice from the caller's texts and a JSON object, then counts the ban down in a
 * routine. Init() stores the time, the format and the callback; the routine starts there if the
 * window is active, otherwise in OnEnable(). _counting keeps a second routine from starting, and
 * the running one rereads _remaining and _format on each pass, so a later Init() takes effect in
 * it.
 */
#include "ui/windows/UIAccountBanned.h"

#include <nlohmann/json.hpp>

#include "engine/json/JsonParse.h"
#include "ui/windows/WindowParts.h"

namespace orv {
namespace {

// A missing key or null gives an empty string, and a value that is not a string gives its JSON
// text, so the number 12 becomes "12".
std::string Text(const nlohmann::json& info, const char* key) {
    auto it = info.find(key);
    if (it == info.end() || it->is_null()) {
        return {};
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

long long Integer(const nlohmann::json& info, const char* key, long long fallback) {
    auto it = info.find(key);
    if (it == info.end()) {
        return fallback;
    }
    return engine::json::Integer(*it).value_or(fallback);
}

std::string TwoDigits(long long n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

// Negative input counts as 0. The day part appears only from 86400 up and is not padded: 86399
// gives "23:59:59", 172800 gives "2d:00:00:00".
std::string UIAccountBanned::TimeText(int seconds) {
    const long long n = std::max(0, seconds);
    std::string text;
    if (n / 86400 > 0) {
        text = std::to_string(n / 86400) + "d:";
    }
    text += TwoDigits((n % 86400) / 3600);
    text += ":" + TwoDigits((n % 3600) / 60);
    text += ":" + TwoDigits(n % 60);
    return text;
}

void UIAccountBanned::Init(const std::string& title, const std::string& message,
                           const std::string& message2, const std::string& info,
                           const std::string& yesText, const std::string& noText,
                           std::function<void(bool)> callback) {
    windows::SetText(TitleLabel, title);
    windows::SetText(MessageLabel, message);
    windows::SetText(MessageLabel2, message2);
    std::string error;
    auto document = engine::json::ParseBounded(info, error);
    const nlohmann::json parsed =
        document && document->is_object() ? *document : nlohmann::json::object();
    const std::pair<engine::Ref<toolkit::UILabel>*, const char*> fields[] = {
        {&PlayerNameLabel, "player_name"},   {&PlayerNameLabel2, "player_name_v"},
        {&PlayerIDLabel, "player_id"},       {&PlayerIDLabel2, "player_id_v"},
        {&KingdomIDLabel, "kingdom_id"},     {&KingdomIDLabel2, "kingdom_id_v"},
        {&PlayerLevelLabel, "player_level"}, {&PlayerLevelLabel2, "player_level_v"},
        {&BanReasonLabel, "ban_reason"},     {&BanReasonLabel2, "ban_reason_v"}};
    for (const auto& [label, key] : fields) {
        windows::SetText(*label, Text(parsed, key));
    }
    // -1 in ban_until_time marks a permanent ban; otherwise the length comes from ban_time alone.
    _forever = Integer(parsed, "ban_until_time", 0) == -1;
    if (_forever) {
        _remaining = 0;
        windows::SetText(MessageLabel3, Text(parsed, "ban_forever"));
    } else {
        const long long seconds = Integer(parsed, "ban_time", 0);
        // Clamped before narrowing to int: 5000000000 becomes 2147483647 and -5 becomes 0.
        _remaining = static_cast<int>(std::clamp<long long>(seconds, 0, 0x7FFFFFFF));
        _format = Text(parsed, "ban_until");
    }
    windows::SetButtonText(YesButton, yesText);
    windows::SetButtonText(NoButton, noText);
    _callback = std::move(callback);
    if (IsActiveAndEnabled() && !_counting && !_forever) {
        StartRoutine(Countdown());
    }
}

void UIAccountBanned::OnEnable() {
    if (!_counting && !_forever && _remaining > 0) {
        StartRoutine(Countdown());
    }
}

engine::Routine UIAccountBanned::Countdown() {
    _counting = true;
    while (_remaining > 0) {
        // The empty string fills argument 0, so the time is {1}, as in _format's default.
        windows::SetText(MessageLabel3,
                         windows::FormatComposite(_format, {"", TimeText(_remaining)}));
        co_await engine::WaitSeconds{1.0f};
        --_remaining;
    }
    // An Init() with a permanent ban can set _remaining to 0 during the wait; the loop then ends,
    // and the ban_forever text must stay.
    if (!_forever) {
        windows::SetText(MessageLabel3, "");
    }
    _counting = false;
}

void UIAccountBanned::OnClick(engine::SceneObject* button) {
    const bool yes = button && button->Name() == "btn_yes";
    // Copied first, because closing may destroy the window and _callback with it.
    auto callback = _callback;
    Close();
    if (callback) {
        callback(yes);
    }
}

// Each reference needs its line here, or a cloned window would keep pointing at the source's
// objects.
void UIAccountBanned::RemapReferences(const engine::CloneMap& map) {
    TitleLabel = map.Remap(TitleLabel);
    MessageLabel = map.Remap(MessageLabel);
    MessageLabel2 = map.Remap(MessageLabel2);
    MessageLabel3 = map.Remap(MessageLabel3);
    PlayerNameLabel = map.Remap(PlayerNameLabel);
    PlayerNameLabel2 = map.Remap(PlayerNameLabel2);
    PlayerIDLabel = map.Remap(PlayerIDLabel);
    PlayerIDLabel2 = map.Remap(PlayerIDLabel2);
    KingdomIDLabel = map.Remap(KingdomIDLabel);
    KingdomIDLabel2 = map.Remap(KingdomIDLabel2);
    PlayerLevelLabel = map.Remap(PlayerLevelLabel);
    PlayerLevelLabel2 = map.Remap(PlayerLevelLabel2);
    BanReasonLabel = map.Remap(BanReasonLabel);
    BanReasonLabel2 = map.Remap(BanReasonLabel2);
    YesButton = map.Remap(YesButton);
    NoButton = map.Remap(NoButton);
}

}  // namespace orv
