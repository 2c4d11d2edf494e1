/*
 * Declares the functions that describe C++ classes to Lua, together with the one entry point that
 * runs a list of them. They share one shape: each takes the registry by reference, adds its
 * entries to it and returns nothing. A declaration registers nothing by itself, because a class
 * reaches a script only once its function has been called on that state's registry. A new binding
 * therefore needs its definition, its declaration and a call placed after the calls for its base
 * classes.
 */
#pragma once
// The bindings every game state gets, one registration function per bound
// class, registered base classes first.

#include "scripting/bind/Registry.h"

namespace orv {

void BindObject(bind::Registry& registry);
void BindComponent(bind::Registry& registry);
void BindSceneObject(bind::Registry& registry);
void BindTransform(bind::Registry& registry);
void BindLuaManager(bind::Registry& registry);
void BindOrvCo(bind::Registry& registry);
// Classes that inherit the enabled switch from Behaviour need this to run before their own
// binding.
void BindBehaviour(bind::Registry& registry);
void BindLuaBehaviourEvent(bind::Registry& registry);
void BindLuaAnimationEvent(bind::Registry& registry);
void BindParticleSystem(bind::Registry& registry);
void BindAnimationClip(bind::Registry& registry);
void BindAnimation(bind::Registry& registry);
void BindLuaFunctionPlayableAsset(bind::Registry& registry);
void BindLuaParticleEvent(bind::Registry& registry);
void BindOrvDef(bind::Registry& registry);
void BindOrvBeakpad(bind::Registry& registry);
void BindFileUtils(bind::Registry& registry);
// Offers the same file operations on the instance and on the class; both routes end in the one
// BinaryUtils instance, so they can be mixed freely.
void BindBinaryUtils(bind::Registry& registry);
void BindDownloadStatus(bind::Registry& registry);
void BindTexture2D(bind::Registry& registry);
// Also registers the CameraClearFlags and DepthTextureMode enums, whose values scripts assign to
// camera properties.
void BindCamera(bind::Registry& registry);
void BindScreen(bind::Registry& registry);
void BindTime(bind::Registry& registry);
void BindCollider(bind::Registry& registry);
// Belongs after BindCollider, as a box is one kind of collider.
void BindBoxCollider(bind::Registry& registry);
void BindPhysics(bind::Registry& registry);
void BindCollider2D(bind::Registry& registry);
void BindPhysics2D(bind::Registry& registry);
void BindLayerMask(bind::Registry& registry);
void BindPostProcessVolume(bind::Registry& registry);
void BindBattleCamera(bind::Registry& registry);
void BindWarCamera(bind::Registry& registry);
// Binds tuning values as well as bones; the bones are transforms that scripts assign one by one.
void BindCharaLookAt(bind::Registry& registry);
void BindInput(bind::Registry& registry);
void BindOnScreenKeyboard(bind::Registry& registry);
void BindOrvSDK(bind::Registry& registry);
void BindOrvUtils(bind::Registry& registry);
// Registers a static class, so scripts call its functions on the name and never create an object
// of it.
void BindCaptureUtils(bind::Registry& registry);
void BindOrvNotification(bind::Registry& registry);
void BindSocketConnection(bind::Registry& registry);
void BindAbstractLoader(bind::Registry& registry);
void BindResManager(bind::Registry& registry);
void BindHttpRequest(bind::Registry& registry);
void BindHttpResponse(bind::Registry& registry);
void BindApplication(bind::Registry& registry);
void BindResManagerDownloads(bind::Registry& registry);
void BindPreferenceStore(bind::Registry& registry);
void BindTextAsset(bind::Registry& registry);
void BindAudioClip(bind::Registry& registry);
void BindAudioSource(bind::Registry& registry);
void BindAudioListener(bind::Registry& registry);
void BindBGMChangeState(bind::Registry& registry);
void BindSoundType(bind::Registry& registry);
void BindAudioPriority(bind::Registry& registry);
// ClipInfo is a shared class: its Lua name comes from the SharedClass specialisation in
// ClipInfoShared.h, which has to be visible wherever ClipInfo is bound or passed to scripts.
void BindClipInfo(bind::Registry& registry);
void BindAudioManager(bind::Registry& registry);
void BindFont(bind::Registry& registry);
void BindSceneObjectExt(bind::Registry& registry);
void BindTransformExt(bind::Registry& registry);
void BindComponentExt(bind::Registry& registry);
void BindStringExt(bind::Registry& registry);
void BindJsonUtils(bind::Registry& registry);
void BindReleaseOnDestroy(bind::Registry& registry);
// Binds a single static function, Register, which ties a loader reference to the life of a scene
// object.
void BindCacheNoClear(bind::Registry& registry);
void BindShaderCache(bind::Registry& registry);
void BindUIManager(bind::Registry& registry);
void BindToolkit(bind::Registry& registry);
void BindSpriteAtlas(bind::Registry& registry);
void BindMulSpriteAtlas(bind::Registry& registry);
void BindLineRendererExt(bind::Registry& registry);
void BindTexture(bind::Registry& registry);
void BindShader(bind::Registry& registry);
void BindMaterial(bind::Registry& registry);
void BindMaterialPropertyBlock(bind::Registry& registry);
void BindMesh(bind::Registry& registry);
void BindSprite(bind::Registry& registry);
void BindRenderTexture(bind::Registry& registry);
void BindRenderer(bind::Registry& registry);
void BindMeshFilter(bind::Registry& registry);
void BindMeshRenderer(bind::Registry& registry);
void BindSkelAnim(bind::Registry& registry);
void BindParticleLayer(bind::Registry& registry);
void BindSPRenderModify(bind::Registry& registry);
void BindSpriteRenderer(bind::Registry& registry);
void BindGraphics(bind::Registry& registry);
void BindLight(bind::Registry& registry);
void BindRenderSettings(bind::Registry& registry);
void BindQualitySettings(bind::Registry& registry);
void BindLightmapSettings(bind::Registry& registry);
void BindLineRenderer(bind::Registry& registry);
void BindSkinnedMeshRenderer(bind::Registry& registry);
void BindParticleSystemRenderer(bind::Registry& registry);
void BindUILayout(bind::Registry& registry);
void BindFlexibleWrapContent(bind::Registry& registry);
void BindMyScrollView(bind::Registry& registry);
void BindUIPanelExt(bind::Registry& registry);
void BindResizeToFullScreen(bind::Registry& registry);
void BindGuideMask(bind::Registry& registry);
void BindGuideHitCheck(bind::Registry& registry);
void BindArabicShaper(bind::Registry& registry);
void BindRichTextLink(bind::Registry& registry);
// Its Height is in UI units, so a value tuned for BattleStateItem cannot be reused here.
void BindBattleValueItem(bind::Registry& registry);
// Its offset is in battle-scene units, and it is set through methods where BattleValueItem uses
// properties.
void BindBattleStateItem(bind::Registry& registry);
void BindLoadingAnimation(bind::Registry& registry);
void BindLoadingFlash(bind::Registry& registry);

// All of the above, in order, then the higher layers' (ExtraBindings).
void RegisterBindings(bind::Registry& registry);

}  // namespace orv
