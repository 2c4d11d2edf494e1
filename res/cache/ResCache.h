#pragma once
// Script-facing helpers that load an asset by its asset path and bind it to a
// target in one call (an atlas onto a UI sprite, a texture onto a UI texture,
// a template instantiated under a parent, a material onto a renderer, ...),
// the entry points of the group preloads and downloads, release helpers, the
// loading indicator shown on waiting widgets, a cache of the built-in
// resources and a parenting helper.
//
// References: a binding registers the loader with the CacheNoClear holder on
// the object the helper names (one reference per distinct loader; a second
// binding of the same asset on the same object gives the new reference back
// at once); the holder gives it back when that object is destroyed. A loader
// passed to a binding's callback is the holder's: the callback must not
// release it. When the target is gone by the time the load ends, the
// reference is given back at once and nothing is applied.
//
// Synchronous helpers have done their work when they return; asynchronous
// ones report through a LoadDelegate (result is not null, result, loader).
// Main thread only.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "res/ResManagerTypes.h"

namespace orv {

namespace engine {
class Animation;
class AnimationClip;
class Material;
class Renderer;
class RenderTexture;
class SceneObject;
class Sprite;
class SpriteRenderer;
class TextAsset;
class Texture;
}  // namespace engine

namespace toolkit {
class UILabel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace toolkit

class ResCache {
public:
    ResCache() = delete;

    // ---- synchronous bindings ---------------------------------------------

    // The widget's atlas := the template's UIAtlas (null when it has none),
    // its sprite name := spriteName.
    static void SetUISprite(toolkit::UISprite* uiSprite, const std::string& path,
                            const std::string& spriteName);
    static void SetUITexture(toolkit::UITexture* uiTexture, const std::string& path);
    // From a template carrying a MulSpriteAtlas: the renderer's sprite and
    // shared material (the clip material for SetClipSprite) for name.
    static engine::Sprite* SetSprite(engine::SpriteRenderer* spriteRenderer,
                                     const std::string& path, const std::string& name);
    static engine::Sprite* SetClipSprite(engine::SpriteRenderer* spriteRenderer,
                                         const std::string& path, const std::string& name);
    // An instance of the template under parent (null: a root object), named
    // as the template. AddSceneObject holds the template while the instance
    // lives, CacheSceneObject while the parent lives.
    static engine::SceneObject* AddSceneObject(engine::SceneObject* parent,
                                               const std::string& path);
    static engine::SceneObject* CacheSceneObject(engine::SceneObject* parent,
                                                 const std::string& path);
    // An instance with no parent, held while it lives; through callback.
    static void LoadInstanceSceneObject(const std::string& path, LoadDelegate callback);
    // Adds the clip to the animation component under the clip's own name.
    static engine::AnimationClip* AddAnimationClip(engine::Animation* anim,
                                                   const std::string& path);
    // The widget's material := a new copy of the material; the copy.
    static engine::Material* SetMaterial(toolkit::UIWidget* uiWidget, const std::string& path);
    // The renderer's own material := a copy of the loaded one; the copy.
    static engine::Material* SetMaterial(engine::Renderer* renderer, const std::string& path);
    // A new copy of the material, its loader held by go.
    static engine::Material* LoadInstanceMaterial(engine::SceneObject* go, const std::string& path);
    // Loads held by go, nothing applied.
    static engine::RenderTexture* LoadRenderTexture(engine::SceneObject* go,
                                                    const std::string& path);
    // The engine has no cubemap asset: any texture asset stands for one.
    static engine::Texture* LoadCubemap(engine::SceneObject* go, const std::string& path);
    static engine::Texture* LoadTexture(engine::SceneObject* go, const std::string& path);
    // The asset at path whatever its type (the post-processing profile
    // assets come with the screen effects), held by go.
    static engine::Object* LoadPostProcessProfile(engine::SceneObject* go, const std::string& path);
    // The label's font.
    static void SetUILabelFont(toolkit::UILabel* uiLabel, const std::string& path);

    // Scene lighting data (ResCacheScene.cpp).
    static void SetSceneData(engine::SceneObject* go, const std::string& path);
    static void LoadSceneData(engine::SceneObject* go, const std::string& path);
    static void SetSingleSceneData(engine::SceneObject* lightMapGo, int dataIndex,
                                   engine::Renderer* renderer);

    // ---- asynchronous bindings --------------------------------------------

    // With showLoading the loading indicator waits on the widget (depth 0:
    // the widget's depth + 1) and goes once the asset is applied; it stays
    // when the load fails or the widget is gone. The callback gets the
    // template (the texture).
    static void SetUISpriteAsync(toolkit::UISprite* uiSprite, const std::string& path,
                                 const std::string& spriteName, LoadDelegate callback,
                                 bool showLoading, int depth, int offsetX, int offsetY,
                                 float scacale);
    static void SetUITextureAsync(toolkit::UITexture* uiTexture, const std::string& path,
                                  LoadDelegate callback, bool showLoading, int depth, int offsetX,
                                  int offsetY, float scacale);
    static void SetSpriteAsync(engine::SpriteRenderer* spriteRenderer, const std::string& path,
                               const std::string& name, LoadDelegate callback);
    static void SetClipSpriteAsync(engine::SpriteRenderer* spriteRenderer, const std::string& path,
                                   const std::string& name, LoadDelegate callback);
    static void AddSceneObjectAsync(engine::SceneObject* parent, const std::string& path,
                                    LoadDelegate callback);
    static void CacheSceneObjectAsync(engine::SceneObject* parent, const std::string& path,
                                      LoadDelegate callback);
    static void AddAnimationClipAsync(engine::Animation* anim, const std::string& path,
                                      LoadDelegate callback);
    // Held by go; the scene's default reflection becomes the custom one,
    // this texture.
    static void SetCubemapAsync(engine::SceneObject* go, const std::string& path,
                                LoadDelegate callback);

    // ---- other loads --------------------------------------------------------

    // A new copy of the text asset (null when the load fails); the loader's
    // reference is kept for good.
    static engine::TextAsset* LoadTextAsset(const std::string& path);
    // Loads in the background and calls back (result is of the type, result,
    // loader), then gives the reference back: the asset stays loaded until a
    // collection disposes it. The callback must not release the loader. A
    // failure calls back (false, null, null).
    static void PreloadAsset(const std::string& path, const engine::Type& type,
                             LoadDelegate callback);
    template <class T>
    static void PreloadAsset(const std::string& path, LoadDelegate callback) {
        PreloadAsset(path, T::StaticType(), std::move(callback));
    }
    // PreloadAsset of a scene-object template.
    static void PreloadSpriteAtlas(const std::string& path, LoadDelegate callback);
    static void PreloadSceneObject(const std::string& path, LoadDelegate callback);

    // ---- groups (ResCacheGroups.cpp) ---------------------------------------

    // The group preload of the assets' bundles (PreloadAssets) or of the
    // bundles (PreloadABs), each with all its dependencies; callback gets
    // (every bundle loaded, null, null). A group that is already preloaded
    // or loading ignores the request and never calls back.
    static void PreloadAssets(const std::string& group, const std::vector<std::string>& paths,
                              LoadDelegate callback);
    static void PreloadABs(const std::string& group, const std::vector<std::string>& abUrls,
                           LoadDelegate callback);
    // Gives back every reference the group holds.
    static void ReleasePreload(const std::string& group);
    // The group download of the web bundles among the assets' bundles (or the
    // bundles), with dependencies; interval: seconds between progress reports
    // (0: every frame).
    static void DownloadAssets(const std::string& group, const std::vector<std::string>& paths,
                               DownloadDelegate callback,
                               DownloadGroupProgressDelegate progressCallback, float interval);
    static void DownloadABs(const std::string& group, const std::vector<std::string>& abUrls,
                            DownloadDelegate callback,
                            DownloadGroupProgressDelegate progressCallback, float interval);
    // Forgets the group's callbacks; the downloads go on.
    static void CancelDownload(const std::string& group);
    // Releases once the cache-pool asset loader of (paths[i], types[i]), for
    // each i of both lists, when there is one.
    static void ReleaseAssets(const std::vector<std::string>& paths,
                              const std::vector<const engine::Type*>& types);
    // Releases once the cache-pool bundle loader of each bundle path.
    static void ReleaseABs(const std::vector<std::string>& paths);
    static void RecordDownloadAssetBundle(const std::vector<std::string>& pathList) {
        (void)pathList;
    }

    // ---- scene objects and the loading indicator ---------------------------

    // go under parent (when there is one), on the parent's layer (layer -1)
    // or the given layer (0..31; other values keep go's), with its local
    // placement reset and activated. Only go's own layer changes.
    static engine::SceneObject* AddChild(engine::SceneObject* parent, engine::SceneObject* go,
                                         int layer = -1);
    // The built-in "DefaultRes/loading" as the widget's child "loading_sprite",
    // centred on the widget plus the offsets, scaled, at depth (0: the
    // widget's depth + 1). Nothing when the widget has one already.
    static void AddLoadingSprite(toolkit::UIWidget* widget, int depth, int offsetX, int offsetY,
                                 float scale);
    static engine::SceneObject* FindLoadingSprite(toolkit::UIWidget* widget);
    static void RemoveLoadingSprite(toolkit::UIWidget* widget);

    // ---- built-in resources --------------------------------------------------

    // From the engine's built-in resources, cached per type and path for the
    // whole run, misses included (a miss is not asked again).
    static engine::Object* LoadDefaultAsset(const std::string& path, const engine::Type& type);
    template <class T>
    static T* LoadDefaultAsset(const std::string& path) {
        return engine::Cast<T>(LoadDefaultAsset(path, T::StaticType()));
    }
    // Every built-in resource of the type at path (the built-in resources
    // hold one asset per path: none or one).
    static const std::vector<engine::Ref<engine::Object>>& LoadDefaultAllAssets(
        const std::string& path, const engine::Type& type);

private:
    using DefaultMap =
        std::unordered_map<const engine::Type*,
                           std::unordered_map<std::string, engine::Ref<engine::Object>>>;
    using DefaultAllMap = std::unordered_map<
        const engine::Type*,
        std::unordered_map<std::string, std::vector<engine::Ref<engine::Object>>>>;
    static inline DefaultMap _defaultRes;
    static inline DefaultAllMap _defaultAllRes;
};

}  // namespace orv
