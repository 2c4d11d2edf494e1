/*
 * Tells ComponentFields how to fill the toolkit's components from named values.
 * DeclareToolkitFields is the entry point and runs the three groups of declarations once per
 * process. A property with a setter is read into a temporary and passed to that setter, a plain
 * public member is bound by its member pointer, and enumerations go through a list of accepted
 * numbers. The readers declared here return false, without touching the component, when the value
 * cannot be read or is not accepted.
 */
#include "toolkit/ToolkitFields.h"

#include <mutex>

#include "engine/assets/ComponentFields.h"
#include "engine/scene/Transform.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UIBoxCollider.h"
#include "toolkit/UIButton.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIInput.h"
#include "toolkit/UILabel.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIPlaySound.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIScrollView.h"
#include "toolkit/UISlider.h"
#include "toolkit/UISprite.h"
#include "toolkit/UISpriteAnimation.h"
#include "toolkit/UITexture.h"
#include "toolkit/UITweener.h"

namespace orv::toolkit {
namespace {

using engine::ComponentFields;
using engine::FieldReader;

// A field read as V and handed to apply.
template <class C, class V, class F>
void Field(const char* name, F apply) {
    // The declaration is filed under C's type, and the static_cast relies on that: the reader must
    // be called only with a C or a class derived from it. The callable is copied into the stored
    // reader, so it must not refer to locals of the declaring function.
    ComponentFields::Declare(C::StaticType(), name,
                             [apply](engine::Component& c, const FieldReader& reader) {
                                 // Starts from a default value, and a failed read returns before
                                 // apply, so the component keeps what it had.
                                 V value{};
                                 if (!reader.Read(value)) {
                                     return false;
                                 }
                                 apply(static_cast<C&>(c), value);
                                 return true;
                             });
}

// An enumeration read as its number; numbers that name no value are refused.
template <class C, class E, class F>
void EnumField(const char* name, std::initializer_list<int> values, F apply) {
    // The reader outlives this call, but the array behind an initializer_list does not, so the
    // numbers are copied into a vector that the lambda captures by value.
    std::vector<int> allowed(values);
    ComponentFields::Declare(
        C::StaticType(), name, [allowed, apply](engine::Component& c, const FieldReader& reader) {
            int value = 0;
            // The number is checked before the cast, so a setter or member never receives an
            // enumerator outside the list.
            if (!reader.Read(value) ||
                std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
                return false;
            }
            apply(static_cast<C&>(c), static_cast<E>(value));
            return true;
        });
}

// Fills one sprite record and tells whether it is usable. The name must be present; every other
// member may be absent and then keeps the default from UISpriteData. A member that is present but
// has the wrong type fails the record, and so does a negative width or height. The checks stop at
// the first failure, so out may be half filled when the result is false and should then be
// dropped.
bool ReadSprite(const FieldReader& reader, UISpriteData& out) {
    // An absent member counts as success here, which is what makes members optional.
    auto read = [&](const char* key, auto& value) {
        auto member = reader.Member(key);
        return !member || member->Read(value);
    };
    // The name is looked up separately first because read alone would accept a record without one.
    // For example, a record with only a name passes, while one with only x and y is refused.
    return reader.Member("name") && read("name", out.name) && read("x", out.x) &&
           read("y", out.y) && read("width", out.width) && read("height", out.height) &&
           read("borderLeft", out.borderLeft) && read("borderRight", out.borderRight) &&
           read("borderTop", out.borderTop) && read("borderBottom", out.borderBottom) &&
           out.width >= 0 && out.height >= 0;
}

// Declares the fields of widgets, sprites, atlases, labels and textures. Nearly all go through
// setters, so a loaded value takes the same path as a change made at run time; raycastTarget is
// written straight to its member.
void DeclareWidgets() {
    Field<UIWidget, int>("width", [](UIWidget& w, int v) { w.SetWidth(v); });
    Field<UIWidget, int>("height", [](UIWidget& w, int v) { w.SetHeight(v); });
    // The numbers follow the order of the Pivot enumerators, row by row from the top left: 0 is
    // TopLeft, 4 is Center and 8 is BottomRight.
    EnumField<UIWidget, Pivot>("pivot", {0, 1, 2, 3, 4, 5, 6, 7, 8},
                               [](UIWidget& w, Pivot v) { w.SetPivot(v); });
    Field<UIWidget, int>("depth", [](UIWidget& w, int v) { w.SetDepth(v); });
    Field<UIWidget, engine::Color>("color", [](UIWidget& w, engine::Color v) { w.SetColor(v); });
    // The reference is read as a Ref and handed on as a raw pointer, so the setter gets null when
    // the Ref is empty. The other asset fields below work the same way.
    Field<UIWidget, engine::Ref<engine::Material>>(
        "material", [](UIWidget& w, engine::Ref<engine::Material> v) { w.SetMaterial(v.Get()); });
    ComponentFields::Declare("raycastTarget", &UIWidget::raycastTarget);

    Field<UISprite, engine::Ref<UIAtlas>>(
        "atlas", [](UISprite& s, engine::Ref<UIAtlas> v) { s.SetAtlas(v.Get()); });
    Field<UISprite, std::string>("spriteName",
                                 [](UISprite& s, std::string v) { s.SetSpriteName(std::move(v)); });
    // The accepted numbers have a gap: 2 is refused although 1 and 3 are taken.
    EnumField<UISprite, SpriteType>("type", {0, 1, 3},
                                    [](UISprite& s, SpriteType v) { s.SetType(v); });
    EnumField<UISprite, Flip>("flip", {0, 1, 2, 3}, [](UISprite& s, Flip v) { s.SetFlip(v); });
    EnumField<UISprite, FillDirection>("fillDirection", {0, 1},
                                       [](UISprite& s, FillDirection v) { s.SetFillDirection(v); });
    Field<UISprite, float>("fillAmount", [](UISprite& s, float v) { s.SetFillAmount(v); });
    Field<UISprite, bool>("invert", [](UISprite& s, bool v) { s.SetInvert(v); });

    Field<UIAtlas, engine::Ref<engine::Material>>(
        "material",
        [](UIAtlas& a, engine::Ref<engine::Material> v) { a.SetSpriteMaterial(v.Get()); });
    // Written out by hand because the value is a list of records, which Field cannot read in one
    // step.
    ComponentFields::Declare(UIAtlas::StaticType(), "sprites",
                             [](engine::Component& c, const FieldReader& reader) {
                                 auto elements = reader.Elements();
                                 if (!elements) {
                                     return false;
                                 }
                                 // The list is built in full before the atlas sees it. If the
                                 // third of five records is bad, the reader returns false and the
                                 // atlas keeps its previous sprites rather than two new ones.
                                 std::vector<UISpriteData> sprites;
                                 for (const FieldReader& element : *elements) {
                                     UISpriteData sprite;
                                     if (!ReadSprite(element, sprite)) {
                                         return false;
                                     }
                                     sprites.push_back(std::move(sprite));
                                 }
                                 static_cast<UIAtlas&>(c).SetSpriteList(std::move(sprites));
                                 return true;
                             });

    Field<UILabel, engine::Ref<engine::Font>>(
        "font", [](UILabel& l, engine::Ref<engine::Font> v) { l.SetFont(v.Get()); });
    Field<UILabel, int>("fontSize", [](UILabel& l, int v) { l.SetFontSize(v); });
    Field<UILabel, std::string>("text", [](UILabel& l, std::string v) { l.SetText(std::move(v)); });
    EnumField<UILabel, TextAlign>("alignment", {0, 1, 2, 3},
                                  [](UILabel& l, TextAlign v) { l.SetAlignment(v); });
    EnumField<UILabel, Overflow>("overflowMethod", {0, 1, 2, 3},
                                 [](UILabel& l, Overflow v) { l.SetOverflowMethod(v); });
    Field<UILabel, bool>("supportEncoding", [](UILabel& l, bool v) { l.SetSupportEncoding(v); });
    Field<UILabel, float>("spacingY", [](UILabel& l, float v) { l.SetSpacingY(v); });

    Field<UITexture, engine::Ref<engine::Texture>>(
        "mainTexture",
        [](UITexture& t, engine::Ref<engine::Texture> v) { t.SetMainTexture(v.Get()); });
    // The four components are passed in the order x, y, z, w to build the rectangle, since the
    // value is read as a vector.
    Field<UITexture, engine::Vector4>("uvRect", [](UITexture& t, engine::Vector4 v) {
        t.SetUVRect({v.x, v.y, v.z, v.w});
    });
}

// Declares the fields of panels, roots, the UI camera and box colliders. Names need to be unique
// only within a type, so "depth" here does not clash with the widgets' field of the same name.
void DeclarePanels() {
    Field<UIPanel, int>("depth", [](UIPanel& p, int v) { p.SetDepth(v); });
    // A plain write is enough here: PanelSystem::Pass reads sortingOrder afresh each time it sorts
    // the panels.
    ComponentFields::Declare("sortingOrder", &UIPanel::sortingOrder);
    Field<UIPanel, float>("alpha", [](UIPanel& p, float v) { p.SetAlpha(v); });
    // Only 0, 3 and 4 are accepted; 1 and 2 are refused and leave the panel's clipping as it was.
    EnumField<UIPanel, Clipping>("clipping", {0, 3, 4},
                                 [](UIPanel& p, Clipping v) { p.clipping = v; });
    ComponentFields::Declare("clipSoftness", &UIPanel::clipSoftness);
    ComponentFields::Declare("baseClipRegion", &UIPanel::baseClipRegion);
    Field<UIPanel, engine::Vector2>("clipOffset",
                                    [](UIPanel& p, engine::Vector2 v) { p.SetClipOffset(v); });

    // As with clipping, the list has a gap: 1 is refused.
    EnumField<UIRoot, Scaling>("scalingStyle", {0, 2},
                               [](UIRoot& r, Scaling v) { r.scalingStyle = v; });
    ComponentFields::Declare("manualWidth", &UIRoot::manualWidth);
    ComponentFields::Declare("manualHeight", &UIRoot::manualHeight);
    ComponentFields::Declare("fitWidth", &UIRoot::fitWidth);
    ComponentFields::Declare("ignoreScalingOnResize", &UIRoot::ignoreScalingOnResize);

    ComponentFields::Declare("eventReceiverMask", &UICamera::eventReceiverMask);
    ComponentFields::Declare("touchDragThreshold", &UICamera::touchDragThreshold);
    ComponentFields::Declare("center", &UIBoxCollider::center);
    ComponentFields::Declare("size", &UIBoxCollider::size);
}

// Declares the fields of buttons, progress bars, scroll views, inputs, tweens, sprite animations
// and sounds. Most are plain members; the few with setters are the ones whose change goes through
// a method of the component.
void DeclareControls() {
    ComponentFields::Declare("tweenTarget", &UIButton::tweenTarget);
    ComponentFields::Declare("hover", &UIButton::hover);
    ComponentFields::Declare("pressed", &UIButton::pressed);
    ComponentFields::Declare("disabledColor", &UIButton::disabledColor);
    ComponentFields::Declare("duration", &UIButton::duration);
    Field<UIButton, bool>("isEnabled", [](UIButton& b, bool v) { b.SetIsEnabled(v); });

    ComponentFields::Declare("foregroundWidget", &UIProgressBar::foregroundWidget);
    ComponentFields::Declare("backgroundWidget", &UIProgressBar::backgroundWidget);
    ComponentFields::Declare("thumb", &UIProgressBar::thumb);
    // Shares its name with the sprite field but has its own enumeration and range: 2 is valid for
    // a progress bar and refused for a sprite, which takes only 0 and 1.
    EnumField<UIProgressBar, BarDirection>(
        "fillDirection", {0, 1, 2, 3},
        [](UIProgressBar& b, BarDirection v) { b.fillDirection = v; });
    ComponentFields::Declare("numberOfSteps", &UIProgressBar::numberOfSteps);
    Field<UIProgressBar, float>("value", [](UIProgressBar& b, float v) { b.Set(v, false); });

    EnumField<UIScrollView, Movement>("movement", {0, 1, 2},
                                      [](UIScrollView& s, Movement v) { s.movement = v; });
    ComponentFields::Declare("restrictWithinPanel", &UIScrollView::restrictWithinPanel);
    ComponentFields::Declare("disableDragIfFits", &UIScrollView::disableDragIfFits);
    ComponentFields::Declare("momentumAmount", &UIScrollView::momentumAmount);
    ComponentFields::Declare("horizontalScrollBar", &UIScrollView::horizontalScrollBar);
    ComponentFields::Declare("verticalScrollBar", &UIScrollView::verticalScrollBar);

    ComponentFields::Declare("label", &UIInput::label);
    ComponentFields::Declare("defaultText", &UIInput::defaultText);
    ComponentFields::Declare("characterLimit", &UIInput::characterLimit);
    ComponentFields::Declare("keyboardType", &UIInput::keyboardType);
    // Uses SetValue rather than a member, so loaded text takes the same route as text set from
    // code.
    Field<UIInput, std::string>("value",
                                [](UIInput& i, std::string v) { i.SetValue(std::move(v)); });

    EnumField<UITweener, TweenStyle>("style", {0, 1, 2},
                                     [](UITweener& t, TweenStyle v) { t.style = v; });
    ComponentFields::Declare("delay", &UITweener::delay);
    ComponentFields::Declare("duration", &UITweener::duration);
    ComponentFields::Declare("ignoreTimeScale", &UITweener::ignoreTimeScale);
    // The shared tween settings are declared once on UITweener, while "from" and "to" are members
    // of each tween class and so are declared under each type. A new kind of tween needs its own
    // pair here.
    ComponentFields::Declare("from", &TweenPosition::from);
    ComponentFields::Declare("to", &TweenPosition::to);
    ComponentFields::Declare("from", &TweenScale::from);
    ComponentFields::Declare("to", &TweenScale::to);
    ComponentFields::Declare("from", &TweenAlpha::from);
    ComponentFields::Declare("to", &TweenAlpha::to);

    Field<UISpriteAnimation, int>("framesPerSecond",
                                  [](UISpriteAnimation& a, int v) { a.SetFramesPerSecond(v); });
    Field<UISpriteAnimation, std::string>(
        "namePrefix", [](UISpriteAnimation& a, std::string v) { a.SetNamePrefix(std::move(v)); });
    ComponentFields::Declare("loop", &UISpriteAnimation::loop);

    ComponentFields::Declare("audioClip", &UIPlaySound::audioClip);
    // 1 and 4 are not accepted, so a sound with either number keeps its present trigger.
    EnumField<UIPlaySound, UIPlaySound::Trigger>(
        "trigger", {0, 2, 3, 5, 6}, [](UIPlaySound& s, UIPlaySound::Trigger v) { s.trigger = v; });
    ComponentFields::Declare("volume", &UIPlaySound::volume);
    ComponentFields::Declare("pitch", &UIPlaySound::pitch);
}

}  // namespace

// Must run before toolkit components are filled from data, because the declarations are made only
// inside this call. Calling it again is harmless and cheap, so callers need not keep track.
void DeclareToolkitFields() {
    static std::once_flag declared;
    // A second thread arriving during the first run waits for it to finish, so the fields are in
    // place for every caller on return. If a declaration throws, the flag stays unset and the next
    // call starts over from DeclareWidgets.
    std::call_once(declared, [] {
        DeclareWidgets();
        DeclarePanels();
        DeclareControls();
    });
}

}  // namespace orv::toolkit
