/*
 * Exposes ArabicShaper as a shared record: a script makes one with New, adjusts its switches and
 * ligatures, then calls Shape or ShapeForDisplay. The plain switches bind straight to fields,
 * while the language goes through a getter and a setter. Both shaping calls view the script's
 * string in place, which holds because the argument lives until the call returns.
 */
#include <memory>
#include <string>

#include "scripting/bind/SharedStack.h"
#include "scripting/bindings/ArabicShaperShared.h"
#include "scripting/bindings/Bindings.h"
#include "ui/text/ArabicShaper.h"

namespace orv {

void BindArabicShaper(bind::Registry& registry) {
    using ui::ArabicShaper;
    using A = ArabicShaper;
    using S = const std::string&;
    // No class name is passed here: it comes from the SharedClass specialisation in
    // ArabicShaperShared.h. Unknown names are met in two ways. SetLigature reports false, but the
    // language property gives no sign, so after writing "French" to a shaper set to "Urdu" a
    // script reads back "Urdu".
    registry.Shared<A>("Arabic letters to presentation forms, with the game's settings.")
        .Static(
            "New", [] { return std::make_shared<A>(); }, "A shaper with the game's settings.")
        .Property("deleteHarakat", &A::deleteHarakat, "Vowel marks are left out.")
        .Property("shiftHarakatPosition", &A::shiftHarakatPosition,
                  "Display order keeps vowel marks after their letter.")
        .Property("deleteTatweel", &A::deleteTatweel, "Tatweel (U+0640) is left out.")
        .Property("supportZeroWidthJoiner", &A::supportZeroWidthJoiner,
                  "U+200D makes its neighbours join.")
        .Property("useUnshapedInsteadOfIsolated", &A::useUnshapedInsteadOfIsolated,
                  "Isolated letters keep their plain code point.")
        .Property("supportLigatures", &A::supportLigatures, "Enabled ligatures are formed.")
        .Property(
            "language", [](const A& self) { return self.Language(); },
            [](A& self, S language) { self.SetLanguage(language); },
            "\"Arabic\", \"Persian\" or \"Urdu\"; another name is ignored.")
        .Method(
            "SetLigature", [](A& self, S name, bool on) { return self.SetLigature(name, on); },
            "Turns a ligature on or off by Unicode name; false for an unknown name.")
        .Method(
            "IsLigatureOn", [](const A& self, S name) { return self.IsLigatureOn(name); },
            "Whether the ligature of that Unicode name is formed.")
        .Method(
            "Shape", [](const A& self, S text) { return self.Shape(std::string_view(text)); },
            "The text with presentation forms, in logical order.")
        .Method(
            "ShapeForDisplay",
            [](const A& self, S text) { return self.ShapeForDisplay(std::string_view(text)); },
            "The shaped text with each line in left-to-right drawing order.");
}

}  // namespace orv
