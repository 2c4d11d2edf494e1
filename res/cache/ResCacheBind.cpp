// The binding helpers onto widgets, renderers and scene objects.

#include "engine/RenderSettings.h"
#include "engine/ScriptCallSite.h"
#include "engine/ScriptMade.h"
#include "engine/anim/Animation.h"
#include "engine/assets/CreatedAssets.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/Font.h"
#include "res/cache/Binding.h"
#include "res/cache/ResCache.h"
#include "res/lifetime/MulSpriteAtlas.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UILabel.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"

namespace orv {

using engine::Object;
using engine::SceneObject;
using rescache::Bind;
using rescache::Hold;
using rescache::TargetRule;
using Loader = std::shared_ptr<AbstractLoader>;

namespace {

// Puts loaded assets onto live objects: sprites, textures, materials, fonts, animation clips and
// new instances of templates. The synchronous entry points pass an empty callback, the Async ones
// pass the caller's, and where both forms exist they share one helper in the unnamed namespace.
// The function given to Bind does the work on the target and calls Hold, so that the loader stays
// with the object that uses the asset. PreloadAsset and LoadTextAsset do not use Bind and have no
// target object to hold their loader.
Object* BindUISprite(toolkit::UISprite* uiSprite, const std::string& path,
                     const std::string& spriteName, bool async, LoadDelegate callback,
                     bool showLoading) {
    return Bind<SceneObject>(uiSprite, TargetRule::Required, path, async, std::move(callback),
                             [spriteName, showLoading](toolkit::UISprite* sprite, SceneObject& tpl,
                                                       const Loader& loader) -> Object* {
                                 // The atlas goes on before the name, so the name is set on a
                                 // sprite that already has the atlas it belongs to.
                                 sprite->SetAtlas(tpl.GetComponent<toolkit::UIAtlas>());
                                 sprite->SetSpriteName(spriteName);
                                 Hold(sprite, loader);
                                 if (showLoading) {
                                     // Takes away the indicator that SetUISpriteAsync added before
                                     // the load began. The synchronous path passes false for
                                     // showLoading and so leaves any indicator alone.
                                     ResCache::RemoveLoadingSprite(sprite);
                                 }
                                 return &tpl;
                             });
}

// The texture counterpart of BindUISprite: the loaded texture itself, not a copy, becomes the
// widget's main texture, so the loader has to be held for as long as the widget shows it.
Object* BindUITexture(toolkit::UITexture* uiTexture, const std::string& path, bool async,
                      LoadDelegate callback, bool showLoading) {
    return Bind<engine::Texture>(uiTexture, TargetRule::Required, path, async, std::move(callback),
                                 [showLoading](toolkit::UITexture* widget, engine::Texture& texture,
                                               const Loader& loader) -> Object* {
                                     widget->SetMainTexture(&texture);
                                     Hold(widget, loader);
                                     if (showLoading) {
                                         ResCache::RemoveLoadingSprite(widget);
                                     }
                                     return &texture;
                                 });
}

// Looks the sprite up by name in the MulSpriteAtlas on the loaded template. The clip flag changes
// only which of the atlas's materials is used; the sprite is the same either way.
Object* BindSprite(engine::SpriteRenderer* renderer, const std::string& path,
                   const std::string& name, bool clip, bool async, LoadDelegate callback) {
    return Bind<SceneObject>(renderer, TargetRule::Required, path, async, std::move(callback),
                             [name, clip](engine::SpriteRenderer* target, SceneObject& tpl,
                                          const Loader& loader) -> Object* {
                                 auto* atlas = tpl.GetComponent<MulSpriteAtlas>();
                                 // A template without the atlas component gives a null sprite.
                                 // That null is still set on the renderer, so the previous picture
                                 // does not stay, and it is also what this function returns.
                                 engine::Sprite* sprite = atlas ? atlas->GetSprite(name) : nullptr;
                                 target->SetSprite(sprite);
                                 // Without an atlas there is no material to choose, so the
                                 // renderer keeps the one it has, although its sprite has just
                                 // been set to null.
                                 if (atlas) {
                                     target->SetSharedMaterial(clip ? atlas->GetClipMaterial(name)
                                                                    : atlas->GetMaterial(name));
                                 }
                                 Hold(target, loader);
                                 return sprite;
                             });
}

// An instance of the template under parent, named as the template; its
// loader held by the instance (or by the parent when cacheOnParent).
Object* BindSceneObject(SceneObject* parent, const std::string& path, bool cacheOnParent,
                        bool async, LoadDelegate callback) {
    // A later instance reaches its script through the callback, not as the
    // call's result: it is recorded as made by the call that asked for it.
    std::string site = async ? engine::ScriptCallSite::Describe() : std::string();
    // The parent is required only when it has to hold the loader. Otherwise it may be null, as
    // LoadInstanceSceneObject relies on, and the instance holds its own loader.
    return Bind<SceneObject>(
        parent, cacheOnParent ? TargetRule::Required : TargetRule::Optional, path, async,
        std::move(callback),
        [cacheOnParent, site = std::move(site)](SceneObject* live, SceneObject& tpl,
                                                const Loader& loader) -> Object* {
            auto* instance = Object::Instantiate(&tpl);
            if (!instance) {
                // With no instance there is nothing to hold the loader, so its reference is given
                // back here. This is the one path in the binding functions that releases instead
                // of holding.
                loader->Release();
                return nullptr;
            }
            // The site is empty for synchronous calls, so only instances that arrive through the
            // callback are recorded here.
            if (!site.empty()) {
                engine::ScriptMade::Record(*instance, site);
            }
            instance->SetName(tpl.Name());
            // Accepts a null parent: the instance is then left unparented, but its local position,
            // rotation and scale are still reset and it is made active.
            ResCache::AddChild(live, instance);
            // Holding on the instance ties the loader to that one object. Holding on the parent
            // lets the loader outlast the instance, so the instance can be destroyed and made
            // again while the parent keeps the template loaded.
            Hold(cacheOnParent ? live : instance, loader);
            return instance;
        });
}

// Adds the clip under its own asset name, not under the path, so callers have to play it by the
// clip's name.
Object* BindAnimationClip(engine::Animation* anim, const std::string& path, bool async,
                          LoadDelegate callback) {
    return Bind<engine::AnimationClip>(
        anim, TargetRule::Required, path, async, std::move(callback),
        [](engine::Animation* target, engine::AnimationClip& clip,
           const Loader& loader) -> Object* {
            // AddClip takes a shared pointer, while only a reference is at hand. shared_from_this
            // joins the existing ownership; building a new shared pointer from the address would
            // create a second owner and delete the clip twice.
            auto owned = std::static_pointer_cast<engine::AnimationClip>(clip.shared_from_this());
            target->AddClip(owned, clip.Name());
            Hold(target, loader);
            return &clip;
        });
}

// A load held by go, nothing applied.
template <class Asset>
Asset* LoadHeld(SceneObject* go, const std::string& path) {
    // Bind hands back a plain Object pointer, so the result is cast to the asset type that was
    // asked for. The load is synchronous and has no callback, so the return value is the only way
    // to the asset.
    return engine::Cast<Asset>(
        Bind<Asset>(go, TargetRule::Required, path, false, {},
                    [](SceneObject* target, Asset& asset, const Loader& loader) -> Object* {
                        Hold(target, loader);
                        return &asset;
                    }));
}

}  // namespace

void ResCache::SetUISprite(toolkit::UISprite* uiSprite, const std::string& path,
                           const std::string& spriteName) {
    BindUISprite(uiSprite, path, spriteName, false, {}, false);
}

void ResCache::SetUITexture(toolkit::UITexture* uiTexture, const std::string& path) {
    BindUITexture(uiTexture, path, false, {}, false);
}

// Returns the sprite that was applied, which is null when the template has no atlas component.
engine::Sprite* ResCache::SetSprite(engine::SpriteRenderer* spriteRenderer, const std::string& path,
                                    const std::string& name) {
    return engine::Cast<engine::Sprite>(BindSprite(spriteRenderer, path, name, false, false, {}));
}

engine::Sprite* ResCache::SetClipSprite(engine::SpriteRenderer* spriteRenderer,
                                        const std::string& path, const std::string& name) {
    return engine::Cast<engine::Sprite>(BindSprite(spriteRenderer, path, name, true, false, {}));
}

// The instance holds the loader, so each instance made this way carries its own hold on the
// template.
SceneObject* ResCache::AddSceneObject(SceneObject* parent, const std::string& path) {
    return engine::Cast<SceneObject>(BindSceneObject(parent, path, false, false, {}));
}

// Differs from AddSceneObject in who holds the loader: here it is the parent, which therefore must
// not be null.
SceneObject* ResCache::CacheSceneObject(SceneObject* parent, const std::string& path) {
    return engine::Cast<SceneObject>(BindSceneObject(parent, path, true, false, {}));
}

// With no parent and the direct result dropped, the callback is the only way to reach the new
// instance. It is already active by then and is the caller's to place and destroy.
void ResCache::LoadInstanceSceneObject(const std::string& path, LoadDelegate callback) {
    BindSceneObject(nullptr, path, false, true, std::move(callback));
}

engine::AnimationClip* ResCache::AddAnimationClip(engine::Animation* anim,
                                                  const std::string& path) {
    return engine::Cast<engine::AnimationClip>(BindAnimationClip(anim, path, false, {}));
}

// The widget gets a clone of the loaded material, and the clone is returned. Changes made through
// the returned pointer therefore stay off the material that other users of the same path share.
engine::Material* ResCache::SetMaterial(toolkit::UIWidget* uiWidget, const std::string& path) {
    return engine::Cast<engine::Material>(Bind<engine::Material>(
        uiWidget, TargetRule::Required, path, false, {},
        [](toolkit::UIWidget* widget, engine::Material& material, const Loader& loader) -> Object* {
            auto* copy = engine::CreatedAssets::Keep(
                std::static_pointer_cast<engine::Material>(Object::CloneAsset(material)));
            widget->SetMaterial(copy);
            Hold(widget, loader);
            return copy;
        }));
}

// Unlike the widget overload, this one makes no clone itself but lets the renderer create its
// copy. The shared material must be set first, since reading material() before that would copy the
// old one.
engine::Material* ResCache::SetMaterial(engine::Renderer* renderer, const std::string& path) {
    return engine::Cast<engine::Material>(Bind<engine::Material>(
        renderer, TargetRule::Required, path, false, {},
        [](engine::Renderer* target, engine::Material& material, const Loader& loader) -> Object* {
            // The renderer copies a shared material on first read and owns
            // the copy.
            target->SetSharedMaterial(&material);
            engine::Material* copy = target->material();
            Hold(target, loader);
            return copy;
        }));
}

// Clones the material but applies it nowhere: go only holds the loader, and the caller has to put
// the returned clone to use.
engine::Material* ResCache::LoadInstanceMaterial(SceneObject* go, const std::string& path) {
    return engine::Cast<engine::Material>(Bind<engine::Material>(
        go, TargetRule::Required, path, false, {},
        [](SceneObject* target, engine::Material& material, const Loader& loader) -> Object* {
            auto* copy = engine::CreatedAssets::Keep(
                std::static_pointer_cast<engine::Material>(Object::CloneAsset(material)));
            Hold(target, loader);
            return copy;
        }));
}

// The loaded render texture itself is returned, not a copy, so whatever is drawn into it is seen
// by everyone who uses the same path.
engine::RenderTexture* ResCache::LoadRenderTexture(SceneObject* go, const std::string& path) {
    return LoadHeld<engine::RenderTexture>(go, path);
}

// Asks for the general Texture type, just as LoadTexture does, so the type alone does not tell a
// cubemap from a flat texture.
engine::Texture* ResCache::LoadCubemap(SceneObject* go, const std::string& path) {
    return LoadHeld<engine::Texture>(go, path);
}

engine::Texture* ResCache::LoadTexture(SceneObject* go, const std::string& path) {
    return LoadHeld<engine::Texture>(go, path);
}

// Asks for the base Object type, so the caller has to cast the result to the profile type it
// expects.
Object* ResCache::LoadPostProcessProfile(SceneObject* go, const std::string& path) {
    return LoadHeld<Object>(go, path);
}

// The label uses the loaded font directly and holds its loader. Nothing is returned, so a caller
// cannot learn from this call whether the font was set.
void ResCache::SetUILabelFont(toolkit::UILabel* uiLabel, const std::string& path) {
    Bind<engine::Font>(
        uiLabel, TargetRule::Required, path, false, {},
        [](toolkit::UILabel* label, engine::Font& font, const Loader& loader) -> Object* {
            label->SetFont(&font);
            Hold(label, loader);
            return &font;
        });
}

void ResCache::SetUISpriteAsync(toolkit::UISprite* uiSprite, const std::string& path,
                                const std::string& spriteName, LoadDelegate callback,
                                bool showLoading, int depth, int offsetX, int offsetY,
                                float scacale) {
    // The indicator has to be on the widget before the load starts, because the binding function
    // removes it once the sprite is set. The depth, offset and scale arguments matter only when
    // showLoading is true.
    if (showLoading) {
        AddLoadingSprite(uiSprite, depth, offsetX, offsetY, scacale);
    }
    BindUISprite(uiSprite, path, spriteName, true, std::move(callback), showLoading);
}

void ResCache::SetUITextureAsync(toolkit::UITexture* uiTexture, const std::string& path,
                                 LoadDelegate callback, bool showLoading, int depth, int offsetX,
                                 int offsetY, float scacale) {
    // Same order as for sprites: the indicator is added first, so that the removal step in
    // BindUITexture finds it.
    if (showLoading) {
        AddLoadingSprite(uiTexture, depth, offsetX, offsetY, scacale);
    }
    BindUITexture(uiTexture, path, true, std::move(callback), showLoading);
}

void ResCache::SetSpriteAsync(engine::SpriteRenderer* spriteRenderer, const std::string& path,
                              const std::string& name, LoadDelegate callback) {
    BindSprite(spriteRenderer, path, name, false, true, std::move(callback));
}

// Passes two flags in a row to BindSprite: the first selects the clip material, the second makes
// the load asynchronous. Swapping them would still compile.
void ResCache::SetClipSpriteAsync(engine::SpriteRenderer* spriteRenderer, const std::string& path,
                                  const std::string& name, LoadDelegate callback) {
    BindSprite(spriteRenderer, path, name, true, true, std::move(callback));
}

void ResCache::AddSceneObjectAsync(SceneObject* parent, const std::string& path,
                                   LoadDelegate callback) {
    BindSceneObject(parent, path, false, true, std::move(callback));
}

// The parent holds the loader, as in CacheSceneObject, and the instance itself reaches the caller
// through the callback.
void ResCache::CacheSceneObjectAsync(SceneObject* parent, const std::string& path,
                                     LoadDelegate callback) {
    BindSceneObject(parent, path, true, true, std::move(callback));
}

void ResCache::AddAnimationClipAsync(engine::Animation* anim, const std::string& path,
                                     LoadDelegate callback) {
    BindAnimationClip(anim, path, true, std::move(callback));
}

// The reflection settings are global, while the loader is held by go. If two calls overlap, the
// cubemap applied last stays in force, whichever object asked for it.
void ResCache::SetCubemapAsync(SceneObject* go, const std::string& path, LoadDelegate callback) {
    Bind<engine::Texture>(
        go, TargetRule::Required, path, true, std::move(callback),
        [](SceneObject* target, engine::Texture& cubemap, const Loader& loader) -> Object* {
            Hold(target, loader);
            engine::RenderSettings::defaultReflectionMode = engine::DefaultReflectionMode::Custom;
            engine::RenderSettings::customReflection = &cubemap;
            return &cubemap;
        });
}

// Returns a fresh clone on each successful call, so two calls with the same path give two separate
// objects, and changing one affects neither the other nor the loaded asset.
engine::TextAsset* ResCache::LoadTextAsset(const std::string& path) {
    // The reference taken here is kept: the text asset stays loaded.
    auto* asset = ResManager::LoadAsset<engine::TextAsset>(path);
    if (!asset) {
        return nullptr;
    }
    return engine::CreatedAssets::Keep(
        std::static_pointer_cast<engine::TextAsset>(Object::CloneAsset(*asset)));
}

void ResCache::PreloadAsset(const std::string& path, const engine::Type& type,
                            LoadDelegate callback) {
    // The type is captured by address, since the callback may run after this call has returned;
    // the type object must therefore outlive the load.
    ResManager::LoadAssetAsync(
        path, type,
        [type = &type, callback = std::move(callback)](bool ok, Object* obj, const Loader& loader) {
            if (!ok || !loader) {
                // A failed load may still bring a loader. Its reference is given back here, and
                // the callback is told of the failure without being given the loader.
                if (loader) {
                    loader->Release();
                }
                if (callback) {
                    callback(false, nullptr, nullptr);
                }
                return;
            }
            // An object of another type counts as a failure: the callback gets false and a null
            // object, though it still receives the loader.
            Object* result = obj && obj->IsA(*type) ? obj : nullptr;
            if (callback) {
                callback(result != nullptr, result, loader);
            }
            // Released only after the callback, so the asset is still referenced while the
            // callback runs. A callback that wants to keep the asset longer must take a reference
            // of its own.
            loader->Release();
        });
}

// An atlas is stored as a component on a template object, so the template is what gets preloaded,
// exactly as in PreloadSceneObject.
void ResCache::PreloadSpriteAtlas(const std::string& path, LoadDelegate callback) {
    PreloadAsset<SceneObject>(path, std::move(callback));
}

void ResCache::PreloadSceneObject(const std::string& path, LoadDelegate callback) {
    PreloadAsset<SceneObject>(path, std::move(callback));
}

}  // namespace orv
