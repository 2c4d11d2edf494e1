/*
 * Fills one registry with the engine, platform, resource, audio and UI classes that scripts see.
 * Control runs straight down the list with the same registry passed to every call. The order
 * matters, because a base class has to be known before the classes built on it.
 */
#include "scripting/bindings/Bindings.h"

#include "scripting/bindings/ExtraBindings.h"

namespace orv {

void RegisterBindings(bind::Registry& registry) {
    // Object and Component open the list as base classes, so nothing that derives from them may
    // move above these lines.
    BindObject(registry);
    BindComponent(registry);
    BindSceneObject(registry);
    BindTransform(registry);
    BindLuaManager(registry);
    BindOrvCo(registry);
    BindLuaBehaviourEvent(registry);
    BindLuaAnimationEvent(registry);
    BindParticleSystem(registry);
    BindAnimation(registry);
    BindLuaFunctionPlayableAsset(registry);
    BindLuaParticleEvent(registry);
    BindOrvDef(registry);
    BindOrvBeakpad(registry);
    BindFileUtils(registry);
    BindBinaryUtils(registry);
    BindDownloadStatus(registry);
    // Texture precedes Texture2D and RenderTexture, which are kinds of it.
    BindTexture(registry);
    BindTexture2D(registry);
    BindRenderTexture(registry);
    BindCamera(registry);
    BindShader(registry);
    BindMaterial(registry);
    BindMaterialPropertyBlock(registry);
    BindMesh(registry);
    BindSprite(registry);
    // Renderer must stay ahead of the mesh, sprite, line, skinned and particle renderers that
    // follow.
    BindRenderer(registry);
    BindMeshFilter(registry);
    BindMeshRenderer(registry);
    BindSkelAnim(registry);
    BindSpriteRenderer(registry);
    BindLineRenderer(registry);
    BindSkinnedMeshRenderer(registry);
    BindParticleSystemRenderer(registry);
    BindGraphics(registry);
    BindLight(registry);
    BindRenderSettings(registry);
    BindQualitySettings(registry);
    BindLightmapSettings(registry);
    BindScreen(registry);
    BindTime(registry);
    BindInput(registry);
    BindOnScreenKeyboard(registry);
    BindOrvSDK(registry);
    BindOrvUtils(registry);
    BindCaptureUtils(registry);
    BindOrvNotification(registry);
    BindSocketConnection(registry);
    BindAbstractLoader(registry);
    BindResManager(registry);
    BindHttpRequest(registry);
    BindHttpResponse(registry);
    BindApplication(registry);
    BindResManagerDownloads(registry);
    BindPreferenceStore(registry);
    BindTextAsset(registry);
    BindAudioClip(registry);
    BindAudioSource(registry);
    BindAudioListener(registry);
    BindBGMChangeState(registry);
    BindSoundType(registry);
    BindAudioPriority(registry);
    // ClipInfo goes in before AudioManager, which shares ClipInfo objects with the scripts.
    BindClipInfo(registry);
    BindAudioManager(registry);
    BindFont(registry);
    // The Ext bindings stay behind the plain bindings of SceneObject, Transform and Component near
    // the top.
    BindSceneObjectExt(registry);
    BindTransformExt(registry);
    BindComponentExt(registry);
    BindStringExt(registry);
    BindJsonUtils(registry);
    BindReleaseOnDestroy(registry);
    BindCacheNoClear(registry);
    BindShaderCache(registry);
    BindToolkit(registry);
    BindUIManager(registry);
    BindSpriteAtlas(registry);
    BindMulSpriteAtlas(registry);
    BindLineRendererExt(registry);
    BindUILayout(registry);
    BindFlexibleWrapContent(registry);
    BindMyScrollView(registry);
    BindUIPanelExt(registry);
    BindResizeToFullScreen(registry);
    BindGuideMask(registry);
    BindGuideHitCheck(registry);
    BindArabicShaper(registry);
    BindRichTextLink(registry);
    // Runs last, so the higher layers can build on the classes registered above.
    ExtraBindings::RegisterAll(registry);
}

}  // namespace orv
