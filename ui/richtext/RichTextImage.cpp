/*
 * Turns an image tag's source into an inline element that can be measured and drawn. The
 * constructor parses the source and finds the atlas, asking the lookup first and the resource
 * manager second. Width and Height then measure a sprite of that atlas, and Draw builds the scene
 * object at the size the host passes in. A source that fails to parse leaves an element without an
 * atlas, which measures 1 x 1 and draws nothing.
 */
#include "ui/richtext/RichTextImage.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/Console.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/Font.h"
#include "res/ResManager.h"
#include "res/loader/AbstractLoader.h"
#include "toolkit/UIBoxCollider.h"
#include "toolkit/UIButton.h"
#include "toolkit/UILabel.h"
#include "toolkit/UISprite.h"
#include "toolkit/UISpriteAnimation.h"
#include "toolkit/UITools.h"
#include "ui/richtext/RichTextImageSource.h"
#include "ui/richtext/RichTextLink.h"
#include "ui/richtext/UIRichText.h"

namespace orv::ui {

namespace {

// A static inside the function is built at first use, so the check can be installed whatever the
// order of static initialisation.
std::function<bool()>& ArabicCheck() {
    static std::function<bool()> check;
    return check;
}

// An even size halves without a remainder, so the integer centre in Draw is exact: 21 becomes 22,
// with a half of 11.
int Even(int size) {
    return size % 2 == 0 ? size : size + 1;
}

}  // namespace

void RichTextImage::SetArabicCheck(std::function<bool()> check) {
    ArabicCheck() = std::move(check);
}

bool RichTextImage::ArabicTextHandling() {
    const auto& check = ArabicCheck();
    return check && check();
}

RichTextImage::RichTextImage(std::string_view source, int fps, const AtlasLookup& registered)
    : _source(source) {
    std::string error;
    const std::optional<RichTextImageSource> parsed = ParseImageSource(source, error);
    if (!parsed) {
        // The source is chat text: say why, not what it was.
        engine::Console::LogWarning("RichTextImage: " + error);
        return;
    }
    if (parsed->clock) {
        _clock = true;
        return;
    }
    _spriteName = parsed->spriteName;
    _fps = fps;
    // Zero frames per second still counts as animated; only a negative value means a still sprite.
    _isAnim = fps >= 0;
    if (registered) {
        // A registered atlas comes without a loader, so Release has nothing to give back for it.
        if (toolkit::UIAtlas* atlas = registered(parsed->atlasName)) {
            _atlas = atlas;
            return;
        }
    }
    LoadAtlas(parsed->AssetPath());
}

RichTextImage::~RichTextImage() {
    Release();
}

void RichTextImage::LoadAtlas(const std::string& assetPath) {
    if (!ResManager::IsLocalAsset(assetPath)) {
        // Only starts the fetch. The callback captures nothing, so it doesn't matter whether this
        // image still exists when it runs, and this element stays without an atlas.
        ResManager::TryLoadAsset(
            assetPath, [](bool, engine::Object*, const std::shared_ptr<AbstractLoader>&) {});
        return;
    }
    ResManager::LoadAsset(assetPath, engine::SceneObject::StaticType(),
                          [this](bool success, engine::Object* object,
                                 const std::shared_ptr<AbstractLoader>& loader) {
                              // Gives back a loader held from before, which would otherwise be
                              // overwritten and not released. The new one is kept even when the
                              // load failed, so that it is released too.
                              Release();
                              _loader = loader;
                              auto* go = engine::Cast<engine::SceneObject>(object);
                              if (success && go) {
                                  _atlas = go->GetComponent<toolkit::UIAtlas>();
                              }
                          });
}

void RichTextImage::Release() {
    // The member is emptied before the loader is released, so a second call finds nothing to do.
    if (auto loader = std::move(_loader)) {
        _loader = nullptr;
        loader->Release();
    }
}

// Picks the sprite that stands for the element's size. An animation is measured by the first frame
// whose name matches the prefix, or by the atlas's first sprite when the prefix is empty; null
// makes the size 1 x 1.
const toolkit::UISpriteData* RichTextImage::SizeSprite() const {
    const toolkit::UIAtlas* atlas = _atlas.Get();
    if (!atlas) {
        return nullptr;
    }
    if (!_isAnim) {
        return atlas->GetSprite(_spriteName);
    }
    if (_spriteName.empty()) {
        return atlas->spriteList().empty() ? nullptr : &atlas->spriteList().front();
    }
    const std::vector<std::string> frames = atlas->GetListOfSprites(_spriteName);
    return frames.empty() ? nullptr : atlas->GetSprite(frames.front());
}

int RichTextImage::Width() const {
    if (_clock) {
        return 120;
    }
    const toolkit::UISpriteData* sprite = SizeSprite();
    return sprite ? Even(sprite->width) : 1;
}

int RichTextImage::Height() const {
    if (_clock) {
        return 20;
    }
    const toolkit::UISpriteData* sprite = SizeSprite();
    return sprite ? Even(sprite->height) : 1;
}

std::string RichTextImage::ClockText(int hours, int minutes, int seconds, int milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hours, minutes, seconds, milliseconds);
    return text;
}

std::string RichTextImage::ClockTextNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same instant as the seconds; a second clock reading could pair the old second
    // with the next one's milliseconds.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return ClockText(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms.count()));
}

engine::SceneObject* RichTextImage::Draw(const std::string& id, const engine::Rect& rect,
                                         engine::Color32 color, const std::string& linkText,
                                         engine::Object* userData, engine::Font* clockFont) {
    // The clock is drawn with a label and needs no atlas.
    if (!_clock && !_atlas) {
        return nullptr;
    }
    auto* root = engine::Cast<engine::Transform>(userData);
    if (!root) {
        engine::Console::LogError("Can't draw without root.");
        return nullptr;
    }
    const int x = static_cast<int>(rect.x);
    const int y = static_cast<int>(rect.y);
    const int width = static_cast<int>(rect.width);
    const int height = static_cast<int>(rect.height);
    engine::SceneObject* rootObject = root->GetSceneObject();
    engine::SceneObject* go = toolkit::UITools::AddChild(rootObject);
    go->SetName(_clock ? "time" : (id.empty() ? "image" : id));
    // The layout's y grows downwards and the local y upwards, hence the minus; the pivot is the
    // centre, hence the halves. A 24 x 20 rect at (10, 5) lands at (22, -15).
    go->GetTransform()->SetLocalPosition(
        {static_cast<float>(x + width / 2), static_cast<float>(-height / 2 - y), -1});
    go->GetTransform()->SetLocalScale({1, 1, 1});
    // The root may carry no UIRichText; the link settings below then fall back to its defaults.
    const UIRichText* host = rootObject->GetComponent<UIRichText>();

    toolkit::UIWidget* widget = nullptr;
    if (_clock) {
        auto* label = go->AddComponent<toolkit::UILabel>();
        label->SetFont(clockFont);
        label->SetFontSize(kClockFontSize);
        label->SetSupportEncoding(false);
        label->SetText(ClockTextNow());
        widget = label;
    } else {
        auto* sprite = go->AddComponent<toolkit::UISprite>();
        if (ArabicTextHandling() && host && host->rightToLeft()) {
            sprite->SetFlip(toolkit::Flip::Horizontally);
        }
        sprite->SetAtlas(_atlas.Get());
        if (_isAnim) {
            // Starts the sprite on the same frame that gave the element its size.
            if (const toolkit::UISpriteData* first = SizeSprite()) {
                sprite->SetSpriteName(first->name);
            }
            auto* animation = go->AddComponent<toolkit::UISpriteAnimation>();
            animation->SetFramesPerSecond(_fps);
            animation->SetNamePrefix(_spriteName);
        } else {
            sprite->SetSpriteName(_spriteName);
        }
        widget = sprite;
    }
    widget->SetPivot(toolkit::Pivot::Center);
    widget->SetColor(color);
    widget->SetDepth(2);
    // The rect from the layout decides the size here, not the sprite's own measure.
    widget->SetDimensions(width, height);

    if (!linkText.empty()) {
        auto* collider = go->AddComponent<toolkit::UIBoxCollider>();
        // The pivot is the centre, so a collider centred on 0 covers just the drawn rect.
        collider->center = {0, 0};
        collider->size = {static_cast<float>(width), static_cast<float>(height)};
        go->AddComponent<RichTextLink>()->linkText = linkText;
        auto* button = go->AddComponent<toolkit::UIButton>();
        const engine::Color base = color;
        const float factor = host ? host->linkPressedFactor : UIRichText::kDefaultPressedFactor;
        button->hover = host ? host->linkHoverColor : UIRichText::DefaultHoverColor();
        // Scales the colour channels but keeps alpha: a factor of 0.5 turns red 0.8 into 0.4, as
        // opaque as before.
        button->pressed = {base.r * factor, base.g * factor, base.b * factor, base.a};
        button->duration = 0;
        const std::string message =
            host ? host->linkFunctionName : UIRichText::kDefaultLinkFunction;
        // The handler holds a reference to the root and copies of the strings, not this image, so
        // a click still works after the image is destroyed and does nothing once the root is gone.
        engine::Ref<engine::SceneObject> target(rootObject);
        button->onClick.Add([target, message, linkText] {
            if (engine::SceneObject* to = target.Get()) {
                to->SendMessage(message, linkText);
            }
        });
    }
    return go;
}

}  // namespace orv::ui
