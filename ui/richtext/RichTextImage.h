#pragma once
// An image element of rich text: a still or animated atlas sprite, or the
// running clock ("#time"), placed inline by the host's layout. Its atlas
// comes from the host's registered atlases, else from the resource facade
// ("Atlases/<atlas>/<atlas>"): loaded at once when the bundle is local,
// otherwise fetched in the background while the image takes 1 x 1 until the
// text is laid out again. It holds the atlas's loader until released.
//
// Drawing makes a scene object under the text's root: a sprite (flipped for
// Arabic right-to-left text), with a sprite animation when animated, and for
// a link a collider, a RichTextLink and a button whose click sends the
// host's link message to the root. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "toolkit/UIAtlas.h"

namespace orv {
class AbstractLoader;
}

namespace orv::engine {
class Font;
class Object;
class SceneObject;
}  // namespace orv::engine

namespace orv::ui {

class RichTextImage {
public:
    // Atlases the game holds already, by atlas name (null: not there).
    using AtlasLookup = std::function<toolkit::UIAtlas*(const std::string& atlasName)>;

    RichTextImage(std::string_view source, int fps, const AtlasLookup& registered = {});
    ~RichTextImage();
    RichTextImage(const RichTextImage&) = delete;
    RichTextImage& operator=(const RichTextImage&) = delete;

    bool isClock() const { return _clock; }
    toolkit::UIAtlas* uiAtlas() const { return _atlas.Get(); }
    const std::string& spriteName() const { return _spriteName; }
    bool isAnim() const { return _isAnim; }
    int FPS() const { return _fps; }
    // The source it was made from.
    const std::string& source() const { return _source; }
    bool holdsLoader() const { return _loader != nullptr; }

    // A clock is 120 x 20; without an atlas or sprite 1; else the sprite's
    // size rounded up to an even number.
    int Width() const;
    int Height() const;

    // The object drawn (null when nothing is). `userData` must be the root
    // transform of the laid-out text; `clockFont` draws the clock.
    engine::SceneObject* Draw(const std::string& id, const engine::Rect& rect,
                              engine::Color32 color, const std::string& linkText,
                              engine::Object* userData, engine::Font* clockFont = nullptr);
    // Gives the held loader back (once).
    void Release();

    // "HH:MM:SS.mmm".
    static std::string ClockText(int hours, int minutes, int seconds, int milliseconds);
    // The local time now.
    static std::string ClockTextNow();
    static constexpr int kClockFontSize = 16;

    // Whether Arabic text handling is on (the shell answers with the core's
    // flag); off while nothing is installed.
    static void SetArabicCheck(std::function<bool()> check);
    static bool ArabicTextHandling();

private:
    const toolkit::UISpriteData* SizeSprite() const;
    void LoadAtlas(const std::string& assetPath);

    std::string _source;
    bool _clock = false;
    engine::Ref<toolkit::UIAtlas> _atlas;
    std::string _spriteName;
    bool _isAnim = false;
    int _fps = -1;
    std::shared_ptr<AbstractLoader> _loader;
};

}  // namespace orv::ui
