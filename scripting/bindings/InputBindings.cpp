// Touches and keys as scripts read them in a frame; a touch is a table
// {fingerId, position, deltaPosition, phase, tapCount}.

#include <string_view>
#include <utility>

#include "engine/Input.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv::bind {

// Describes Touch as a plain value made of named fields, so scripts get a table for each touch and
// not a handle on an engine object.
template <>
struct ValueTraits<engine::Touch> {
    using T = engine::Touch;
    static constexpr const char* Name = "Touch";
    // Each entry ties a script name to a member pointer. A field added to Touch stays invisible to
    // scripts until it is listed here.
    static constexpr auto Fields =
        std::make_tuple(MakeField("fingerId", &T::fingerId), MakeField("position", &T::position),
                        MakeField("deltaPosition", &T::deltaPosition),
                        MakeField("phase", &T::phase), MakeField("tapCount", &T::tapCount));
};

}  // namespace orv::bind

namespace orv {

namespace {

using engine::KeyCode;

// The key codes' script names, in declaration order.
constexpr std::pair<std::string_view, KeyCode> kKeyNames[] = {
    {"None", KeyCode::None},
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"Return", KeyCode::Return},
    {"Escape", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Delete", KeyCode::Delete},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"LeftArrow", KeyCode::LeftArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"LeftShift", KeyCode::LeftShift},
    {"RightShift", KeyCode::RightShift},
    {"LeftControl", KeyCode::LeftControl},
    {"RightControl", KeyCode::RightControl},
    {"LeftAlt", KeyCode::LeftAlt},
    {"RightAlt", KeyCode::RightAlt},
    {"Menu", KeyCode::Menu},
};

// Registers the irregular keys from the table and the three regular runs by counting. The runs
// work only while KeyCode numbers digits, letters and function keys without gaps.
void BindKeyCode(bind::Registry& registry) {
    bind::EnumBuilder keys = registry.Enum("KeyCode", "The keys the engine knows.");
    for (const auto& [name, key] : kKeyNames) {
        // Enum values go to scripts as plain integers, hence the cast from the scoped enum.
        keys.Value(name, static_cast<int>(key));
    }
    // Runs of consecutive codes: Alpha0..Alpha9, A..Z, F1..F12.
    for (int i = 0; i < 10; ++i) {
        // The name and the code use the same offset: i = 3 gives "Alpha3" with the code of Alpha0
        // plus 3.
        keys.Value("Alpha" + std::to_string(i), static_cast<int>(KeyCode::Alpha0) + i);
    }
    for (int i = 0; i < 26; ++i) {
        // Adding to a char yields an int, so the sum is cast back before it fills a string of
        // length one. For i = 2 this gives "C" with the code of A plus 2.
        keys.Value(std::string(1, static_cast<char>('A' + i)), static_cast<int>(KeyCode::A) + i);
    }
    for (int i = 0; i < 12; ++i) {
        // Names start at 1 but offsets at 0: i = 0 gives "F1" with the code of F1 itself, and i =
        // 11 gives "F12" with F1 plus 11.
        keys.Value("F" + std::to_string(i + 1), static_cast<int>(KeyCode::F1) + i);
    }
}

}  // namespace

// Registers the two enums first and then the Input table whose functions use them. Values such as
// touchCount are bound as getters, so a script that reads them gets the present state and not one
// saved at registration.
void BindInput(bind::Registry& registry) {
    using engine::Input;
    using engine::TouchPhase;
    registry.Enum("TouchPhase", "Where a touch is in its life.")
        .Value("Began", static_cast<int>(TouchPhase::Began))
        .Value("Moved", static_cast<int>(TouchPhase::Moved))
        .Value("Stationary", static_cast<int>(TouchPhase::Stationary))
        .Value("Ended", static_cast<int>(TouchPhase::Ended))
        .Value("Canceled", static_cast<int>(TouchPhase::Canceled));
    // The helper is local to this file, so this call is the only place where the key codes are
    // registered.
    BindKeyCode(registry);
    registry.StaticClass("Input", "This frame's touches and keys.")
        .StaticReadOnly("touchCount", &Input::touchCount, "How many touches this frame.")
        .StaticReadOnly("acceleration", &Input::acceleration,
                        "The device's acceleration in units of gravity (zero without a sensor).")
        .StaticReadOnly("touches", &Input::touches, "This frame's touches, oldest first.")
        .Static(
            "GetTouch",
            [](int index) {
                // The range is checked against the current count before the engine is asked. With
                // two touches, 0 and 1 pass; with none, every index is refused.
                if (index < 0 || index >= Input::touchCount()) {
                    // The 1 names the first script argument, so the error points at the index.
                    // Asking for touch 5 too early reports "no touch 5".
                    throw bind::ArgError(1, "touch index in range",
                                         "no touch " + std::to_string(index));
                }
                return Input::GetTouch(index);
            },
            "Touch number index (0 is the oldest).")
        .Static("GetKey", &Input::GetKey, "Whether a key is held.")
        .Static("GetKeyDown", &Input::GetKeyDown, "Whether a key went down this frame.")
        .Static("GetKeyUp", &Input::GetKeyUp, "Whether a key went up this frame.")
        .StaticReadOnly("anyKey", &Input::anyKey, "Whether any key is held.")
        // Injected touches take the same path as the device's: they show in
        // the next frame's touches (demos, scripted tests, tutorials).
        .Static("BeginTouch", &Input::BeginTouch,
                "Puts a finger down at a screen position (fingerId, position).")
        .Static("MoveTouch", &Input::MoveTouch, "Moves a finger that is down (fingerId, position).")
        .Static("EndTouch", &Input::EndTouch, "Lifts a finger at a position (fingerId, position).")
        .Static("CancelTouch", &Input::CancelTouch, "Cancels a finger's touch (fingerId).");
}

}  // namespace orv
