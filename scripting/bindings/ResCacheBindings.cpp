// The asset binding helpers for scripts. Generic operations take the bound
// class table (or its name) as the type: ResCache.PreloadAsset(path,
// Texture2D, function(ok, asset, loader) ... end). A loader passed to a
// binding's callback belongs to the holder on the bound object: scripts do
// not release it.

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "res/cache/ResCache.h"
#include "res/loader/AbstractLoader.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"
#include "toolkit/UILabel.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"

namespace orv {

namespace {

using S = const std::string&;
using Paths = const std::vector<std::string>&;
using engine::SceneObject;
using OptBool = std::optional<bool>;
using OptInt = std::optional<int>;
using OptFloat = std::optional<float>;

// Registers the helpers that finish before they return, apart from what their own callbacks
// report. SetMaterial is registered twice under one name, and the type of the first argument, a UI
// widget or a renderer, tells the two apart. They are lambdas because the address of an overloaded
// function is ambiguous without a target type.
void BindSyncHelpers(bind::ClassBuilder<void>& c) {
    c.Static("SetUISprite", &ResCache::SetUISprite,
             "Binds the atlas of a template to a UI sprite and sets its sprite name.")
        .Static("SetUITexture", &ResCache::SetUITexture, "Binds a texture to a UI texture.")
        .Static("SetSprite", &ResCache::SetSprite,
                "Gives a sprite renderer the named sprite and material of a template's "
                "MulSpriteAtlas; the sprite or nil.")
        .Static("SetClipSprite", &ResCache::SetClipSprite,
                "As SetSprite, with the atlas's clipping material.")
        .Static("AddSceneObject", &ResCache::AddSceneObject,
                "Instantiates a template under parent, held while the instance lives.")
        .Static("CacheSceneObject", &ResCache::CacheSceneObject,
                "Instantiates a template under parent, held while the parent lives.")
        .Static("LoadInstanceSceneObject", &ResCache::LoadInstanceSceneObject,
                "Instantiates a template with no parent; function(ok, instance, loader).")
        .Static("AddAnimationClip", &ResCache::AddAnimationClip,
                "Adds a clip to an animation component under its own name; the clip.")
        .Static(
            "SetMaterial",
            [](toolkit::UIWidget* widget, S path) { return ResCache::SetMaterial(widget, path); },
            "Gives a UI widget a new copy of the material; the copy.")
        .Static(
            "SetMaterial",
            [](engine::Renderer* renderer, S path) {
                // The Renderer pointer selects the C++ overload for renderers; the widget version
                // above does the same with its own type.
                return ResCache::SetMaterial(renderer, path);
            },
            "Gives a renderer its own copy of the material; the copy.")
        .Static("LoadInstanceMaterial", &ResCache::LoadInstanceMaterial,
                "A new copy of the material, its loader held by go.")
        .Static("SetSceneData", &ResCache::SetSceneData, "Scene lighting data onto go.")
        .Static("LoadSceneData", &ResCache::LoadSceneData, "Common scene lighting data onto go.")
        .Static("SetSingleSceneData", &ResCache::SetSingleSceneData,
                "One renderer's lightmap from go's lighting data.")
        .Static("LoadRenderTexture", &ResCache::LoadRenderTexture, "A render texture held by go.")
        .Static("LoadCubemap", &ResCache::LoadCubemap, "A cubemap (texture) held by go.")
        .Static("LoadTexture", &ResCache::LoadTexture, "A texture held by go.")
        .Static("LoadPostProcessProfile", &ResCache::LoadPostProcessProfile,
                "A post-processing profile held by go.")
        .Static("SetUILabelFont", &ResCache::SetUILabelFont, "Binds a font to a UI label.");
}

// Registers the background versions of the binding helpers. A function pointer carries no default
// arguments, so the two calls with optional trailing arguments are wrapped in lambdas that fill
// them in, while the others are bound directly.
void BindAsyncHelpers(bind::ClassBuilder<void>& c) {
    c.Static(
         "SetUISpriteAsync",
         [](toolkit::UISprite* sprite, S path, S spriteName, LoadDelegate callback,
            OptBool showLoading, OptInt depth, OptInt offsetX, OptInt offsetY, OptFloat scale) {
             // Missing arguments become no indicator, depth 0, offsets 0 and scale 1. A script
             // that passes only true after the callback thus gets an indicator at normal size,
             // without offset, and depth 0 places it one above the widget. The callback is a
             // by-value parameter, so it can be moved on without a copy.
             ResCache::SetUISpriteAsync(
                 sprite, path, spriteName, std::move(callback), showLoading.value_or(false),
                 depth.value_or(0), offsetX.value_or(0), offsetY.value_or(0), scale.value_or(1));
         },
         "SetUISprite in the background, optionally with the loading indicator (showLoading, "
         "depth, offsetX, offsetY, scale); function(ok, template, loader).")
        .Static(
            "SetUITextureAsync",
            [](toolkit::UITexture* texture, S path, LoadDelegate callback, OptBool showLoading,
               OptInt depth, OptInt offsetX, OptInt offsetY, OptFloat scale) {
                // Uses the same defaults as SetUISpriteAsync. There is no sprite name here, so the
                // callback is the third script argument and not the fourth.
                ResCache::SetUITextureAsync(
                    texture, path, std::move(callback), showLoading.value_or(false),
                    depth.value_or(0), offsetX.value_or(0), offsetY.value_or(0), scale.value_or(1));
            },
            "SetUITexture in the background, optionally with the loading indicator; "
            "function(ok, texture, loader).")
        .Static("SetSpriteAsync", &ResCache::SetSpriteAsync,
                "SetSprite in the background; function(ok, sprite, loader).")
        .Static("SetClipSpriteAsync", &ResCache::SetClipSpriteAsync,
                "SetClipSprite in the background; function(ok, sprite, loader).")
        .Static("AddSceneObjectAsync", &ResCache::AddSceneObjectAsync,
                "AddSceneObject in the background; function(ok, instance, loader).")
        .Static("CacheSceneObjectAsync", &ResCache::CacheSceneObjectAsync,
                "CacheSceneObject in the background; function(ok, instance, loader).")
        .Static("AddAnimationClipAsync", &ResCache::AddAnimationClipAsync,
                "AddAnimationClip in the background; function(ok, clip, loader).")
        .Static("SetCubemapAsync", &ResCache::SetCubemapAsync,
                "Loads a cubemap held by go and makes it the scene's custom reflection.");
}

// Registers work on many assets at once, tracked by a group name. A preload group keeps its
// references until ReleasePreload, so each preload needs a matching release under the same name.
// Cancelling a download group is weaker: it only silences the callbacks and does not stop the
// transfers.
void BindGroups(bind::ClassBuilder<void>& c) {
    c.Static("PreloadAssets", &ResCache::PreloadAssets,
             "Preloads the bundles of the asset paths (with dependencies) as a group; "
             "function(ok, nil, nil). A busy group ignores the request.")
        .Static("PreloadABs", &ResCache::PreloadABs,
                "Preloads bundles (with dependencies) as a group; function(ok, nil, nil).")
        .Static("ReleasePreload", &ResCache::ReleasePreload,
                "Gives back the references a preload group holds.")
        .Static(
            "DownloadAssets",
            [](S group, Paths paths, DownloadDelegate callback,
               DownloadGroupProgressDelegate progress, OptFloat interval) {
                // Without an interval the value is 0 and progress is reported every frame; 0.5
                // reports it about twice a second.
                ResCache::DownloadAssets(group, paths, std::move(callback), std::move(progress),
                                         interval.value_or(0));
            },
            "Downloads the web bundles of the asset paths as a group: function(status, "
            "failedUrl), function(progress) every interval seconds (0: every frame).")
        .Static(
            "DownloadABs",
            [](S group, Paths abUrls, DownloadDelegate callback,
               DownloadGroupProgressDelegate progress, OptFloat interval) {
                // Takes bundle names where DownloadAssets takes asset paths, so the two lists are
                // not interchangeable. The interval default is the same.
                ResCache::DownloadABs(group, abUrls, std::move(callback), std::move(progress),
                                      interval.value_or(0));
            },
            "Downloads the web bundles among bundles (with dependencies) as a group.")
        .Static("CancelDownload", &ResCache::CancelDownload,
                "Forgets a download group's callbacks; the downloads go on.");
}

// Registers preloading, release, parenting, the loading indicator and built-in resources. Scripts
// name an asset type by its class table, which arrives here as a pointer to engine::Type and is
// passed on by reference.
void BindOtherHelpers(bind::ClassBuilder<void>& c) {
    using T = const engine::Type*;
    c.Static("LoadTextAsset", &ResCache::LoadTextAsset,
             "A new copy of a text asset (the script's to destroy), or nil; the asset stays "
             "loaded, held by the framework.")
        .Static(
            "PreloadAsset",
            [](S path, T type, LoadDelegate callback) {
                // The reference taken for the load ends after the callback, so this call does not
                // keep the asset alive beyond it. A script that goes on using the asset needs
                // something else to hold it.
                ResCache::PreloadAsset(path, *type, std::move(callback));
            },
            "Loads an asset of the type, calls function(ok, asset, loader), then gives the "
            "reference back (do not release the loader).")
        .Static("PreloadSpriteAtlas", &ResCache::PreloadSpriteAtlas,
                "PreloadAsset of an atlas template.")
        .Static("PreloadSceneObject", &ResCache::PreloadSceneObject, "PreloadAsset of a template.")
        .Static("ReleaseAssets", &ResCache::ReleaseAssets,
                "Releases once the loaded asset of each (path, type) pair.")
        .Static("ReleaseABs", &ResCache::ReleaseABs, "Releases once each loaded bundle.")
        .Static("RecordDownloadAssetBundle", &ResCache::RecordDownloadAssetBundle, "Does nothing.")
        .Static(
            "AddChild",
            [](SceneObject* parent, SceneObject* go, OptInt layer) {
                // A missing layer becomes -1, which lies outside 0..31 and so can stand for the
                // parent's layer. Using 0 instead would make it impossible to tell a request for
                // layer 0 from no request.
                return ResCache::AddChild(parent, go, layer.value_or(-1));
            },
            "Parents go (taking the parent's layer, or layer 0..31), resets its placement "
            "and activates it; go.")
        .Static(
            "AddLoadingSprite",
            [](toolkit::UIWidget* widget, OptInt depth, OptInt offsetX, OptInt offsetY,
               OptFloat scale) {
                // Depth 0 means one above the widget, so a widget at depth 7 gets its indicator at
                // 8. An explicit 0 and a missing depth give the same result.
                ResCache::AddLoadingSprite(widget, depth.value_or(0), offsetX.value_or(0),
                                           offsetY.value_or(0), scale.value_or(1));
            },
            "Shows the loading indicator on a widget (depth 0: the widget's depth + 1).")
        .Static("FindLoadingSprite", &ResCache::FindLoadingSprite,
                "The widget's loading indicator, or nil.")
        .Static("RemoveLoadingSprite", &ResCache::RemoveLoadingSprite,
                "Takes the widget's loading indicator away.")
        .Static(
            "LoadDefaultAsset",
            [](S path, T type) { return ResCache::LoadDefaultAsset(path, *type); },
            "A built-in resource of the type, or nil (cached, misses included).")
        .Static(
            "LoadDefaultAllAssets",
            [](S path, T type) {
                // Collects plain object pointers, the form in which the array goes to Lua.
                std::vector<engine::Object*> out;
                for (const auto& asset : ResCache::LoadDefaultAllAssets(path, *type)) {
                    // Skips empty entries, because a nil inside a Lua array leaves a hole that
                    // makes its length unreliable. Three entries with an empty one in the middle
                    // give an array of two, so positions need not match those of the source list.
                    if (asset) {
                        out.push_back(asset.Get());
                    }
                }
                // When nothing is found the script gets an empty array, not nil, and can loop over
                // it without a check.
                return out;
            },
            "Every built-in resource of the type at path, as an array.");
}

}  // namespace

// Opens the ResCache class once and passes the same builder by reference to four helpers, so all
// their functions land in one script table. No name is registered by more than one helper, so the
// order of the calls does not matter; the overloads of SetMaterial sit together in
// BindSyncHelpers.
void BindResCache(bind::Registry& registry) {
    auto c = registry.StaticClass(
        "ResCache",
        "Loads assets by path and binds them to widgets, renderers and scene objects, their "
        "references held by the objects bound to.");
    BindSyncHelpers(c);
    BindAsyncHelpers(c);
    BindGroups(c);
    BindOtherHelpers(c);
}

}  // namespace orv
