/*
 * Writes the built-in windows as JSON templates and registers them, with small one-colour textures
 * and the embedded fonts, as default resources. A template function makes its own TemplateWriter,
 * takes ids from it, builds the objects and returns the dumped text. Fields point at an object by
 * "ref" and an id, and at an asset by "resource" and a path, so ids must agree within a template
 * and paths must agree with those Register() adds. Register() does all this once, on its first
 * call.
 */
#include "ui/windows/DefaultResources.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/assets/ComponentFields.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "toolkit/ToolkitFields.h"
#include "ui/windows/DefaultFont.h"
#include "ui/windows/WindowFields.h"

namespace orv {
namespace {

using nlohmann::json;

// Object() writes this layer into each object, so the whole tree of a template shares it.
constexpr int kUiLayer = 5;

// The pixel vector must hold width times height entries, here 4 * 4 = 16. A flat colour looks the
// same at any size, so this is enough even for the 1290 by 730 backdrop.
std::string Png(engine::Color32 color) {
    engine::Texture2D texture(4, 4);
    texture.SetPixels32(std::vector<engine::Color32>(16, color));
    const engine::Bytes bytes = texture.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// Builds one template: objects get ids in order, fields refer to them.
class TemplateWriter {
public:
    // Counts up before returning, so the first id is 1 and 0 is never given out. Ids are unique
    // only within one writer, so a template must take all of its ids from the same one.
    int NextId() { return ++_id; }

    // The id comes from the caller, so a field can refer to an object that is built later or
    // nested deeper. Both components and children must be JSON arrays.
    static json Object(int id, const std::string& name, float x, float y, json components,
                       json children = json::array(), bool active = true) {
        return {{"name", name},
                {"id", id},
                {"layer", kUiLayer},
                {"active", active},
                {"transform", {{"position", {x, y, 0}}}},
                {"components", std::move(components)},
                {"children", std::move(children)}};
    }

    // The default texture is plain white, so color (red, green, blue, alpha from 0 to 1) alone
    // decides the look.
    static json Texture(int w, int h, int depth, const std::vector<float>& color,
                        const char* texture = "DefaultRes/white", int pivot = 4) {
        return {{"type", "UITexture"},
                {"fields",
                 {{"width", w},
                  {"height", h},
                  {"depth", depth},
                  {"pivot", pivot},
                  {"color", color},
                  {"mainTexture", {{"resource", texture}}}}}};
    }

    // Font and white text are fixed. The font path has a built-in resource only if the build
    // embedded a font, see Register().
    static json Label(int w, int h, int depth, int size, const std::string& text, int alignment = 2,
                      int pivot = 4) {
        return {{"type", "UILabel"},
                {"fields",
                 {{"width", w},
                  {"height", h},
                  {"depth", depth},
                  {"pivot", pivot},
                  {"fontSize", size},
                  {"text", text},
                  {"alignment", alignment},
                  {"color", {1, 1, 1, 1}},
                  {"font", {{"resource", "DefaultRes/font"}}}}}};
    }

    // A button: a face the touch hits with a label child "label".
    json Button(int id, const std::string& name, float x, float y, int w, int h,
                const std::vector<float>& color, const std::string& text) {
        // Texture() does not set raycastTarget, so the face gets it here. The label lies one depth
        // above the face, 21 over 20, and is 10 smaller each way: a 300 by 80 button gets a 290 by
        // 70 label.
        json face = Texture(w, h, 20, color);
        face["fields"]["raycastTarget"] = true;
        return Object(id, name, x, y, {face, {{"type", "UIButton"}}},
                      {Object(NextId(), "label", 0, 0, {Label(w - 10, h - 10, 21, 28, text)})});
    }

    // The text starts empty. A template that needs fixed text writes it to components[0]
    // afterwards, which relies on the label being the first component.
    json LabelObject(int id, const std::string& name, float x, float y, int w, int h, int size,
                     int alignment = 2, int pivot = 4) {
        return Object(id, name, x, y, {Label(w, h, 10, size, "", alignment, pivot)});
    }

    // The window's root: a panel, a full-screen backdrop and the window class.
    static json Root(int id, const std::string& name, int depth, const std::string& windowClass,
                     json fields, json children, const std::vector<float>& backdrop) {
        // Depth 0 puts the backdrop under the other widgets of these templates, whose depths run
        // from 1 for the dialog box to 21 for button labels.
        json backdropTexture = Texture(1290, 730, 0, backdrop);
        backdropTexture["fields"]["raycastTarget"] = true;
        // The depth passed in belongs to the panel and is separate from the widget depths: 900 for
        // the splash and the dialogs, 850 for the network notice, 800 for the loading window.
        return Object(id, name, 0, 0,
                      {{{"type", "UIPanel"}, {"fields", {{"depth", depth}}}},
                       backdropTexture,
                       {{"type", windowClass}, {"fields", std::move(fields)}}},
                      std::move(children));
    }

private:
    int _id = 0;
};

std::string Splash() {
    TemplateWriter w;
    const int root = w.NextId();
    // The explicit json::array() keeps this a list of one, so children[0] below is the label
    // object itself.
    json children = json::array({w.LabelObject(w.NextId(), "title", 0, 0, 900, 120, 64)});
    children[0]["components"][0]["fields"]["text"] = "orv";
    return TemplateWriter::Root(root, "ui_splash", 900, "UISplash", json::object(), children,
                                {0.05f, 0.05f, 0.08f, 1})
        .dump();
}

std::string KoInform() {
    TemplateWriter w;
    const int root = w.NextId();
    // No window field refers to this label, so its text has to be set here, before the label is
    // copied into the root.
    json label = w.LabelObject(w.NextId(), "message", 0, 0, 1100, 500, 32);
    label["components"][0]["fields"]["text"] =
        "This game uses the network. Data charges may apply.";
    return TemplateWriter::Root(root, "ui_ko_inform", 850, "UIKoInform", json::object(),
                                json::array({label}), {0.1f, 0.1f, 0.12f, 1})
        .dump();
}

std::string Loading() {
    TemplateWriter w;
    const int root = w.NextId();
    // Ids are drawn before any object is built, because both the objects and the fields table need
    // them. The root takes 1, version 2 and so on up to mute with 10; the track and the mute
    // label, which no field refers to, draw 11 and 12 later.
    const int version = w.NextId(), message = w.NextId(), progress = w.NextId(),
              config = w.NextId(), bar = w.NextId(), fill = w.NextId(), glow = w.NextId(),
              border = w.NextId(), mute = w.NextId();
    json track = TemplateWriter::Object(
        w.NextId(), "track", 0, 0, {TemplateWriter::Texture(974, 24, 11, {0.2f, 0.2f, 0.25f, 1})});
    // x is minus half the track's width of 974, so the fill begins at the track's left end; pivot
    // 3 in place of the default 4 belongs to that position.
    json fillObject = TemplateWriter::Object(
        fill, "fill", -487, 0,
        {TemplateWriter::Texture(974, 24, 12, {0.3f, 0.75f, 1, 1}, "DefaultRes/white", 3)});
    // Stands where the fill ends at the bar's starting value: 0.12 * 974 - 487 = -370.12. A
    // different "value" in barObject needs the same change here.
    json glowObject = TemplateWriter::Object(
        glow, "glow", 0.12f * 974 - 487, 0, {TemplateWriter::Texture(24, 40, 13, {1, 1, 1, 0.8f})});
    // Reaches past the track by (990 - 974) / 2 = 8 at each end and (36 - 24) / 2 = 6 above and
    // below. Its depth of 10 is under the track's 11, so it shows as a rim.
    json borderObject = TemplateWriter::Object(
        border, "border", 0, 0, {TemplateWriter::Texture(990, 36, 10, {0.6f, 0.8f, 1, 0.5f})});
    json barObject = TemplateWriter::Object(
        bar, "progress", 0, -250,
        {{{"type", "UIProgressBar"},
          {"fields", {{"foregroundWidget", {{"ref", fill}}}, {"value", 0.12}}}}},
        {track, fillObject, glowObject, borderObject});
    // Built by hand because Button() would give a plain face and a centred label. It starts with
    // the picture that UnMuteTexture names.
    json muteFace = TemplateWriter::Texture(64, 64, 20, {1, 1, 1, 1}, "DefaultRes/sound_on");
    muteFace["fields"]["raycastTarget"] = true;
    json muteObject = TemplateWriter::Object(
        mute, "btn_mute", 570, 300, {muteFace, {{"type", "UIButton"}}},
        {w.LabelObject(w.NextId(), "label_display", -130, 0, 160, 40, 24, 3)});
    json children = {w.LabelObject(version, "version", -620, 340, 500, 40, 24, 1, 0),
                     w.LabelObject(message, "message", 0, -190, 1000, 50, 30),
                     w.LabelObject(progress, "progress_text", 0, -300, 600, 40, 26),
                     w.LabelObject(config, "config", -620, -340, 800, 40, 22, 1, 6),
                     barObject,
                     muteObject};
    json fields = {{"VersionLabel", {{"ref", version}}},
                   {"MessageLabel", {{"ref", message}}},
                   {"ProgressLabel", {{"ref", progress}}},
                   {"ConfigLabel", {{"ref", config}}},
                   {"MuteBtn", {{"ref", mute}}},
                   {"MuteTexture", {{"resource", "DefaultRes/sound_off"}}},
                   {"UnMuteTexture", {{"resource", "DefaultRes/sound_on"}}},
                   {"MuteText", "Sound"},
                   {"ProgressSlider", {{"ref", bar}}},
                   {"ProgressEffectTrans", {{"ref", glow}}},
                   {"ProgressBorderEffectTrans", {{"ref", border}}}};
    return TemplateWriter::Root(root, "ui_loading", 800, "UILoading", fields, children,
                                {0.08f, 0.1f, 0.16f, 1})
        .dump();
}

// A box with a title, a message and buttons, over a dimmed screen.
std::string Dialog(const std::string& name, const std::string& windowClass,
                   const std::vector<std::string>& labelFields, bool yes, bool no, bool close) {
    // Each entry of labelFields names both the label object and the window field that refers to
    // it, so it must be spelled as the window class declares it. A button that is not asked for
    // leaves out its field as well.
    TemplateWriter w;
    const int root = w.NextId();
    json fields = json::object();
    json children = json::array();
    children.push_back(TemplateWriter::Object(
        w.NextId(), "box", 0, 0, {TemplateWriter::Texture(880, 520, 1, {0.15f, 0.17f, 0.22f, 1})}));
    // Labels stack downwards: the title at 200, the next at 200 - 70 = 130, then 90 and 50 in
    // steps of 40. Only the name "TitleLabel" gets the taller box and the larger type.
    float y = 200;
    for (const std::string& field : labelFields) {
        const int id = w.NextId();
        const bool title = field == "TitleLabel";
        children.push_back(w.LabelObject(id, field, 0, y, 800, title ? 60 : 44, title ? 40 : 26));
        fields[field] = {{"ref", id}};
        y -= title ? 70 : 40;
    }
    // UIAlert and UIAccountBanned compare the clicked object's name with "btn_yes", so renaming it
    // would turn every answer into a no.
    if (yes) {
        const int id = w.NextId();
        children.push_back(
            w.Button(id, "btn_yes", -225, -190, 300, 80, {0.25f, 0.6f, 0.3f, 1}, "OK"));
        fields["YesButton"] = {{"ref", id}};
    }
    if (no) {
        const int id = w.NextId();
        children.push_back(
            w.Button(id, "btn_no", 225, -190, 300, 80, {0.6f, 0.25f, 0.25f, 1}, "Cancel"));
        fields["NoButton"] = {{"ref", id}};
    }
    // UIBase::Awake() knows the close button by this object name and sends its clicks to
    // OnClickClose().
    if (close) {
        const int id = w.NextId();
        children.push_back(w.Button(id, "btn_close", 400, 220, 56, 56, {0.5f, 0.5f, 0.5f, 1}, "X"));
        fields["CloseButton"] = {{"ref", id}};
    }
    // The banner spans y from -120 to 80. The message at 130 ends at 108 and the button at -190
    // begins at -150, which leaves gaps of 28 and 30.
    if (windowClass == "UIUpdateAnnounce") {
        const int id = w.NextId();
        // Between the message and the button, clear of both.
        children.push_back(TemplateWriter::Object(
            id, "banner", 0, -20, {TemplateWriter::Texture(700, 200, 5, {1, 1, 1, 1})}));
        fields["BannerTexture"] = {{"ref", id}};
    }
    return TemplateWriter::Root(root, name, 900, windowClass, fields, children, {0, 0, 0, 0.6f})
        .dump();
}

std::string LoadingIndicator() {
    TemplateWriter w;
    // No window root here: the prefab is a single sprite whose scale runs between 0.8 and 1.1.
    json face = TemplateWriter::Texture(48, 48, 0, {1, 1, 1, 0.8f}, "DefaultRes/loading_icon");
    json spin = {
        {"type", "TweenScale"},
        {"fields",
         {{"from", {0.8, 0.8, 1}}, {"to", {1.1, 1.1, 1}}, {"style", 2}, {"duration", 0.6}}}};
    return TemplateWriter::Object(w.NextId(), "loading_sprite", 0, 0, {face, spin}).dump();
}

}  // namespace

void DefaultResources::Register() {
    // Set before the work starts, so a nested call returns at once too. There is no lock around
    // it, hence the main-thread rule.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    toolkit::DeclareToolkitFields();
    DeclareWindowFields();
    using engine::Resources;
    // Paths carry no extension, as it is passed separately. The templates name these textures by
    // exactly these paths.
    Resources::AddDefault("DefaultRes/white", ".png", Png({255, 255, 255, 255}));
    Resources::AddDefault("DefaultRes/sound_on", ".png", Png({90, 200, 120, 255}));
    Resources::AddDefault("DefaultRes/sound_off", ".png", Png({110, 110, 110, 255}));
    Resources::AddDefault("DefaultRes/loading_icon", ".png", Png({220, 220, 255, 255}));
    // Without an embedded font nothing is added under this path. The copy takes its length from
    // the view, so zero bytes inside the font survive.
    if (!DefaultFontBytes().empty()) {
        Resources::AddDefault("DefaultRes/font", ".ttf", std::string(DefaultFontBytes()));
    }
    if (!DefaultArabicFontBytes().empty()) {
        Resources::AddDefault("DefaultRes/font_arabic", ".ttf",
                              std::string(DefaultArabicFontBytes()));
    }
    Resources::AddDefault("DefaultRes/loading", ".prefab", LoadingIndicator());
    Resources::AddDefault("LoadingRes/UI/ui_splash", ".prefab", Splash());
    Resources::AddDefault("LoadingRes/UI/ui_ko_inform", ".prefab", KoInform());
    Resources::AddDefault("LoadingRes/UI/ui_loading", ".prefab", Loading());
    Resources::AddDefault(
        "LoadingRes/UI/ui_alert", ".prefab",
        Dialog("ui_alert", "UIAlert", {"TitleLabel", "MessageLabel"}, true, true, true));
    Resources::AddDefault("LoadingRes/UI/ui_account_banned", ".prefab",
                          Dialog("ui_account_banned", "UIAccountBanned",
                                 {"TitleLabel", "MessageLabel", "MessageLabel2", "MessageLabel3",
                                  "PlayerNameLabel", "PlayerNameLabel2", "PlayerIDLabel",
                                  "PlayerIDLabel2", "BanReasonLabel", "BanReasonLabel2"},
                                 true, true, false));
    Resources::AddDefault("LoadingRes/UI/ui_update_announce", ".prefab",
                          Dialog("ui_update_announce", "UIUpdateAnnounce",
                                 {"TitleLabel", "MessageLabel"}, true, false, false));
    Resources::AddDefault("LoadingRes/UI/ui_auto_repair", ".prefab",
                          Dialog("ui_auto_repair", "UIAutoRepair", {"TitleLabel", "MessageLabel"},
                                 false, false, true));
    Resources::AddDefault("LoadingRes/UI/ui_auto_repair_res", ".prefab",
                          Dialog("ui_auto_repair_res", "UIAutoRepairRes",
                                 {"TitleLabel", "MessageLabel", "MessageLabel2", "MessageLabel3",
                                  "PlayerNameLabel", "PlayerIDLabel"},
                                 true, false, false));
}

}  // namespace orv
