/*
 * Plays a skeletal animation on its object and keeps it sorted and clipped together with a UI
 * widget. The playback calls fetch the animation component on demand and act on its tracks, with
 * count and needtimes linking play to the handlers that addListener attaches. Register enters the
 * component in a panel registry whose callback is setQueue, and that pass hands the sorting order,
 * fill and clip values to the renderer. Alpha and texture swaps that had to wait are applied in
 * LateUpdate. Materials made along the way are kept in two lists, one destroyed explicitly and one
 * released with the component.
 */
#include "anim/SkelAnim.h"

#include <optional>

#include "anim/UIRegistries.h"

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "res/cache/ResCache.h"
#include "toolkit/PanelSystem.h"
#include "toolkit/UIDrawCall.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UITexture.h"
#include "toolkit/UIWidget.h"

namespace orv {

using skeleton::AtlasPage;
using skeleton::AtlasRegion;
using skeleton::AttachmentType;
using skeleton::MeshAttachment;
using skeleton::RegionAttachment;

SkelAnim::SkelAnim(const SkelAnim& other)
    : Behaviour(other),
      effName(other.effName),
      targetDelta(other.targetDelta),
      fillColor(other.fillColor),
      fillPhase(other.fillPhase),
      m_alpha(other.m_alpha),
      m_clipRadius(other.m_clipRadius),
      m_clipCenter(other.m_clipCenter),
      m_panel(other.m_panel),
      m_target(other.m_target) {}

SkelAnim::~SkelAnim() = default;

// Looks the component up on first use and keeps it, which lets the playback calls work before
// Start has run. A null result is tried again on the next call.
skeleton::SkeletonAnimation* SkelAnim::FindA() {
    if (!a) {
        a = GetComponent<skeleton::SkeletonAnimation>();
    }
    return a.Get();
}

void SkelAnim::FindB() {
    if (!b) {
        b = GetComponent<skeleton::SkeletonRenderSeparator>();
    }
}

void SkelAnim::FindC() {
    if (!c) {
        c = GetComponent<engine::MeshRenderer>();
    }
}

skeleton::AnimationState* SkelAnim::State() {
    skeleton::SkeletonAnimation* animation = FindA();
    return animation ? animation->State() : nullptr;
}

// Only times == 1 plays without looping; 0, 3 or a negative count all loop. Enabling comes first
// because pause works by disabling the component. The zero-length update and the mesh rebuild show
// the first pose at once instead of leaving the old one up.
void SkelAnim::play(const std::string& name, int times) {
    skeleton::SkeletonAnimation* animation = FindA();
    if (!animation) {
        return;
    }
    animation->SetEnabled(true);
    FindB();
    FindC();
    if (auto* state = animation->State()) {
        state->SetAnimation(0, name, times != 1);
    }
    animation->Update(0.0f);
    animation->RebuildMeshNow();
    count = 0;
    needtimes = times;
}

void SkelAnim::playAtTime(const std::string& name, int times, float trackTime) {
    FindC();
    if (auto* state = State()) {
        state->ClearTracks();
        if (auto entry = state->SetAnimation(0, name, times != 1)) {
            entry->trackTime = trackTime;
        }
    }
    count = 0;
    needtimes = times;
}

// The order matters: the tracks are cleared so nothing of the previous animation remains on them,
// the mesh is rebuilt from the pose reached, and only then is the component disabled to freeze it.
void SkelAnim::pauseAtFrame(const std::string& name, int frame) {
    FindC();
    skeleton::SkeletonAnimation* animation = FindA();
    if (!animation || !animation->State()) {
        return;
    }
    animation->State()->ClearTracks();
    animation->State()->SetAnimation(0, name, false);
    // Frames are thirtieths of a second; frame 45 is 1.5 s, not 1 s.
    animation->Update(static_cast<float>(frame) / 30.0f);
    animation->RebuildMeshNow();
    pause();
}

// Leaves count and needtimes alone, as they belong to track 0. A single run clears its track when
// it completes, so that it stops acting on the pose; a looping one stays until cleared.
void SkelAnim::playOnTrack(int track, const std::string& name, int times) {
    skeleton::AnimationState* state = State();
    if (!state) {
        return;
    }
    state->ClearTrack(track);
    auto entry = state->SetAnimation(track, name, times != 1);
    if (entry && times == 1) {
        // The entry lives inside the state, so the state outlives this handler.
        entry->Complete.Add([state, track] { state->ClearTrack(track); });
    }
}

void SkelAnim::stop() {
    if (auto* state = State()) {
        state->ClearTracks();
    }
}

void SkelAnim::pause() {
    if (FindA()) {
        a->SetEnabled(false);
    }
}

void SkelAnim::resume() {
    if (FindA()) {
        a->SetEnabled(true);
    }
}

// Affects only the entry now on track 0, so it has to follow the play call it is meant for.
void SkelAnim::setReverse() {
    if (auto* state = State()) {
        if (auto entry = state->GetCurrent(0)) {
            entry->timeScale = -1.0f;
        }
    }
}

void SkelAnim::setToSetupPose() {
    if (FindA() && a->GetSkeleton()) {
        a->GetSkeleton()->SetToSetupPose();
    }
}

void SkelAnim::updateFirstFrame() {
    if (FindA()) {
        a->Update(0.0f);
    }
}

float SkelAnim::timeScale() {
    return FindA() ? a->timeScale : 1.0f;
}

void SkelAnim::SetTimeScale(float value) {
    if (FindA()) {
        a->timeScale = value;
    }
}

// Binds to the entry now on track 0, so call it after play; eventName has no effect. After
// play(name, 3) the handler adds one to count per completion and runs the callback once count
// reaches 3, and on later completions too. With needtimes at 0 or below the callback never runs.
// Holding a Ref instead of a bare this lets a completion after the component is gone do nothing.
void SkelAnim::addListener(const std::string& eventName, CompleteDelegate callback) {
    (void)eventName;
    skeleton::AnimationState* state = State();
    auto entry = state ? state->GetCurrent(0) : nullptr;
    if (!entry || !callback) {
        return;
    }
    engine::Ref<SkelAnim> self(this);
    entry->Complete.Add([self, callback = std::move(callback)] {
        SkelAnim* owner = self.Get();
        if (!owner || owner->needtimes <= 0) {
            return;
        }
        owner->count += 1;
        if (owner->count >= owner->needtimes) {
            callback();
        }
    });
}

void SkelAnim::addEvent(SkelEventDelegate callback) {
    skeleton::AnimationState* state = State();
    auto entry = state ? state->GetCurrent(0) : nullptr;
    if (entry && callback) {
        entry->Keyframe.Add(std::move(callback));
    }
}

// Kept in m_alpha as well because LateUpdate writes it to the skeleton each frame. A value set
// directly on the skeleton's colour is overwritten, and one set here before the skeleton exists
// still arrives.
void SkelAnim::setAlpha(float value) {
    m_alpha = value;
    if (FindA() && a->GetSkeleton()) {
        a->GetSkeleton()->color.a = value;
    }
}

namespace {

// The bytes of a text asset from the resource cache, or nothing; the copy
// the cache made is not kept.
std::optional<engine::Bytes> LoadText(const std::string& path) {
    engine::TextAsset* text = ResCache::LoadTextAsset(path);
    if (!text) {
        return std::nullopt;
    }
    const std::string_view bytes = text->Text();
    engine::Bytes out(bytes.begin(), bytes.end());
    engine::Object::DestroyImmediate(text);
    return out;
}

}  // namespace

// For a path such as ui/hero this loads ui/hero.atlas, ui/hero_Material and ui/hero.skel and sets
// effName to hero. A part that fails to load is left empty, and the asset is still assigned and
// initialised.
void SkelAnim::BuildSkeletonDataAsset(const std::string& skeletonPath) {
    auto asset = std::make_shared<skeleton::SkeletonDataAsset>();
    asset->scale = 0.01f;
    asset->defaultMix = 0.2f;
    auto atlas = std::make_shared<skeleton::AtlasAsset>();
    if (auto text = LoadText(skeletonPath + ".atlas")) {
        atlas->atlasText = std::string(text->begin(), text->end());
    }
    if (engine::Material* material =
            ResCache::LoadInstanceMaterial(GetSceneObject(), skeletonPath + "_Material")) {
        _instanceMaterials.push_back(material);
        atlas->materials.push_back(material);
    }
    asset->atlasAssets.push_back(atlas);
    asset->skeletonFile = LoadText(skeletonPath + ".skel");
    const auto slash = skeletonPath.rfind('/');
    effName = slash == std::string::npos ? skeletonPath : skeletonPath.substr(slash + 1);
    if (FindA()) {
        a->skeletonDataAsset = asset;
        a->Initialize(true);
    }
}

// Only the instance materials from the resource cache need an explicit Destroy; those in
// _ownedMaterials are released by their shared pointers.
void SkelAnim::OnDestroy() {
    for (const auto& material : _instanceMaterials) {
        if (material) {
            engine::Object::Destroy(material.Get());
        }
    }
    _instanceMaterials.clear();
}

void SkelAnim::initialize() {
    if (!FindA() || !a->skeletonDataAsset) {
        return;
    }
    for (const auto& atlas : a->skeletonDataAsset->atlasAssets) {
        if (atlas) {
            atlas->Clear();
        }
    }
    a->skeletonDataAsset->Clear();
    a->skeletonDataAsset->GetSkeletonData(true);
    a->Initialize(true);
}

engine::Material* SkelAnim::MaterialFor(engine::Texture* texture) {
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"));
    material->SetMainTexture(texture);
    _ownedMaterials.push_back(material);
    return material.get();
}

// Replaces the slot's picture with the whole of the widget's texture. Only a missing slot returns
// an error text; a null widget, a postponed swap and an attachment that is neither region nor mesh
// all return an empty string.
std::string SkelAnim::changeAttachment(const std::string& slotName, toolkit::UITexture* texture) {
    skeleton::Skeleton* skeletonNow = FindA() ? a->GetSkeleton() : nullptr;
    skeleton::Slot* slot = skeletonNow ? skeletonNow->FindSlot(slotName) : nullptr;
    if (!slot) {
        return "slot cannot be null." + slotName + "\nParameter name: changeAttachment";
    }
    if (!texture) {
        return {};
    }
    engine::Texture* image = texture->mainTexture();
    if (!image) {
        // The widget has no texture yet. The map keeps one request per slot, a newer one replacing
        // the older, and ApplyPendingSwaps retries it from LateUpdate.
        waitChangeUITextures[slotName] = texture;
        return {};
    }
    auto page = std::make_shared<AtlasPage>();
    page->name = image->Name();
    page->width = image->Width();
    page->height = image->Height();
    page->uWrap = skeleton::TextureWrap::ClampToEdge;
    page->vWrap = skeleton::TextureWrap::ClampToEdge;
    page->rendererObject = MaterialFor(image);
    auto region = std::make_shared<AtlasRegion>();
    region->name = image->Name();
    region->page = page;
    region->width = region->originalWidth = image->Width();
    region->height = region->originalHeight = image->Height();
    region->rotate = false;

    const auto& current = slot->GetAttachment();
    if (!current) {
        auto quad = std::make_shared<RegionAttachment>(image->Name());
        quad->width = static_cast<float>(image->Width());
        quad->height = static_cast<float>(image->Height());
        quad->path = image->Name();
        quad->region = region;
        quad->SetUVs(0, 1, 1, 0, false);
        quad->UpdateOffset();
        slot->SetAttachment(quad);
    } else if (current->Type() == AttachmentType::Region) {
        // Works on a copy, so that other holders of the same attachment, such as a skin, keep
        // their picture.
        auto quad = static_cast<const RegionAttachment&>(*current).Copy();
        quad->region = region;
        quad->SetUVs(0, 1, 1, 0, false);
        quad->UpdateOffset();
        slot->SetAttachment(quad);
    } else if (current->Type() == AttachmentType::Mesh) {
        // Bones, vertices and triangles are carried over, so the mesh keeps its shape and only the
        // texture side is new. The region fields have to be set before UpdateUVs uses them. Do not
        // use old once the slot has its new attachment, since that may free it.
        const auto& old = static_cast<const MeshAttachment&>(*current);
        auto mesh = std::make_shared<MeshAttachment>(old.name);
        mesh->path = old.path;
        mesh->color = old.color;
        mesh->bones = old.bones;
        mesh->vertices = old.vertices;
        mesh->worldVerticesLength = old.worldVerticesLength;
        mesh->triangles = old.triangles;
        mesh->edges = old.edges;
        mesh->hullLength = old.hullLength;
        mesh->regionUVs = old.regionUVs;
        mesh->region = region;
        mesh->regionRotate = false;
        mesh->regionU = 0;
        mesh->regionV = 1;
        mesh->regionU2 = 1;
        mesh->regionV2 = 0;
        mesh->width = mesh->height = mesh->regionWidth = mesh->regionHeight = 10;
        mesh->UpdateUVs();
        slot->SetAttachment(mesh);
    }
    return {};
}

void SkelAnim::ApplyPendingSwaps() {
    if (!FindA() || !a->GetSkeleton() || waitChangeUITextures.empty()) {
        return;
    }
    // Finished slots are collected first, since erasing inside the loop would invalidate its
    // iterator. changeAttachment cannot add to the map here, because the texture was just checked.
    // An entry whose slot is not found is dropped too, as the returned text is ignored.
    std::vector<std::string> done;
    for (const auto& [slotName, widget] : waitChangeUITextures) {
        if (widget && widget->mainTexture()) {
            changeAttachment(slotName, widget.Get());
            done.push_back(slotName);
        }
    }
    for (const auto& slotName : done) {
        waitChangeUITextures.erase(slotName);
    }
}

void SkelAnim::changeRegionAttachmentPosition(const std::string& name,
                                              const engine::Vector3& offset,
                                              const engine::Vector3& scale) {
    skeleton::Skeleton* skeletonNow = FindA() ? a->GetSkeleton() : nullptr;
    skeleton::Slot* slot = skeletonNow ? skeletonNow->FindSlot(name) : nullptr;
    if (!slot || !slot->GetAttachment() ||
        slot->GetAttachment()->Type() != AttachmentType::Region) {
        return;
    }
    auto& quad = static_cast<RegionAttachment&>(*slot->GetAttachment());
    // The offset adds to the present position while the scale replaces the old one: two calls with
    // offset 2 and scale 3 move x from 5 to 9 and leave scaleX at 3. The attachment is changed in
    // place, not copied.
    quad.x += offset.x;
    quad.y += offset.y;
    quad.scaleX = scale.x;
    quad.scaleY = scale.y;
    quad.UpdateOffset();
}

// Writes into the pages behind the skins' attachments. Pages made by changeAttachment hang on the
// slot's attachment alone, so they keep their own material.
void SkelAnim::setMaterial(engine::Material* material) {
    skeleton::Skeleton* skeletonNow = FindA() ? a->GetSkeleton() : nullptr;
    if (!skeletonNow) {
        return;
    }
    for (const auto& skin : skeletonNow->Data().skins) {
        for (const auto& [key, attachment] : skin.Attachments()) {
            if (attachment->region && attachment->region->page) {
                attachment->region->page->rendererObject = material;
            }
        }
    }
    FindC();
    if (c && material) {
        c->SetSharedMaterial(material);
    }
}

// Materials are compared by address and each gets one clone, in the order first met: 40
// attachments on 2 materials give 2 clones. The clones are not applied to anything here, and the
// component owns them, so callers must not keep the pointers beyond its life.
std::vector<engine::Material*> SkelAnim::getCloneMaterials() {
    std::vector<engine::Material*> clones;
    skeleton::Skeleton* skeletonNow = FindA() ? a->GetSkeleton() : nullptr;
    if (!skeletonNow) {
        return clones;
    }
    std::vector<const engine::Material*> seen;
    for (const auto& skin : skeletonNow->Data().skins) {
        for (const auto& [key, attachment] : skin.Attachments()) {
            const AtlasPage* page = attachment->region ? attachment->region->page.get() : nullptr;
            const engine::Material* material = page ? page->rendererObject.Get() : nullptr;
            if (!material || std::find(seen.begin(), seen.end(), material) != seen.end()) {
                continue;
            }
            seen.push_back(material);
            _ownedMaterials.push_back(std::make_shared<engine::Material>(*material));
            clones.push_back(_ownedMaterials.back().get());
        }
    }
    return clones;
}

skeleton::AnimationStateData* SkelAnim::getSkeletonAnimation() {
    skeleton::AnimationState* state = State();
    return state ? &state->Data() : nullptr;
}

const skeleton::BoneData* SkelAnim::getBone(const std::string& boneName) {
    auto* state = State();
    return state ? state->Data().SkeletonDataRef().FindBone(boneName) : nullptr;
}

const skeleton::SlotData* SkelAnim::getSlot(const std::string& slotName) {
    auto* state = State();
    return state ? state->Data().SkeletonDataRef().FindSlot(slotName) : nullptr;
}

const skeleton::EventData* SkelAnim::findEvent(const std::string& eventName) {
    auto* state = State();
    return state ? state->Data().SkeletonDataRef().FindEvent(eventName) : nullptr;
}

// A missing animation and one of zero length both give 0; hasAnimationName tells them apart.
float SkelAnim::getAnimationTime(const std::string& name) {
    auto* state = State();
    const skeleton::Animation* animation =
        state ? state->Data().SkeletonDataRef().FindAnimation(name) : nullptr;
    return animation ? animation->duration : 0.0f;
}

bool SkelAnim::hasAnimationName(const std::string& name) {
    auto* state = State();
    return state && state->Data().SkeletonDataRef().FindAnimation(name);
}

toolkit::UIWidget* SkelAnim::RenderTarget() const {
    return m_target.Get();
}

// An inactive component only stores the widget; OnEnable registers it later.
void SkelAnim::SetRenderTarget(toolkit::UIWidget* widget) {
    m_target = widget;
    if (IsActiveAndEnabled()) {
        Register();
    }
}

toolkit::UIPanel* SkelAnim::RenderPanel() const {
    return m_panel.Get();
}

void SkelAnim::SetRenderPanel(toolkit::UIPanel* panel) {
    m_panel = panel;
}

void SkelAnim::Register() {
    if (!m_target) {
        return;
    }
    // The cast in the callback relies on only SkelAnim objects being added under kRegistryName.
    auto& registry = toolkit::PanelSystem::Registry(
        kRegistryName, [](engine::Object& object) { static_cast<SkelAnim&>(object).setQueue(); });
    registry.Add(this);
    inpanel = true;
}

// A draw call order of 5 and a targetDelta of 2 give order 7 for both the mesh renderer and the
// separator. A panel set by SetRenderPanel wins over the draw call's. Under no panel, or one that
// does not clip, the shader values are not sent, fill included.
void SkelAnim::setQueue() {
    toolkit::UIPanel* panel = m_panel.Get();
    toolkit::UIDrawCall* drawCall = m_target ? m_target->drawCall() : nullptr;
    if (drawCall) {
        const int order = drawCall->sortingOrder + targetDelta;
        FindC();
        if (c) {
            c->sortingOrder = order;
        }
        if (b) {
            b->SetBaseSortingOrder(order);
        }
        if (!panel) {
            panel = drawCall->panel;
        }
    }
    if (!panel || panel->clipping == toolkit::Clipping::None) {
        return;
    }
    engine::MaterialPropertyBlock block;
    if (panel->clipping == toolkit::Clipping::SoftClip) {
        block.SetVector("_ClipRange0", ClipArea(*panel));
    }
    block.SetVector("_FillColor", fillColor);
    block.SetFloat("_FillPhase", fillPhase);
    block.SetVector("_ClipCenter", m_clipCenter);
    block.SetFloat("_ClipRadius", m_clipRadius);
    FindC();
    if (c) {
        c->SetPropertyBlock(block);
    }
}

void SkelAnim::setClip(const engine::Vector4& center, float raidus) {
    m_clipCenter = center;
    m_clipRadius = raidus;
}

void SkelAnim::clearClip() {
    m_clipRadius = 0.0f;
    m_clipCenter = {0, 1000, 0, 0};
}

// Switches ClipArea to the scroll item's bounds. Clearing _clipAreaComputed forces a new rectangle
// even if this object has not moved.
void SkelAnim::setClipAreaWithScroller(engine::SceneObject* scrollerObj,
                                       engine::SceneObject* scrollerItemObj, float firstCount_y,
                                       const engine::Vector4& borderItemNum,
                                       const engine::Vector2& topDown) {
    isReset_scroller_m_clipArea = false;
    scrollerContent = scrollerObj;
    scrollerItemContent = scrollerItemObj;
    scrollerClip_firstCount_y = firstCount_y;
    scrollerClip_BorderItemNum_Border = borderItemNum;
    scrollerClip_scrollerContent_TopToDown = topDown;
    _clipAreaComputed = false;
}

void SkelAnim::setSeparatorDuration(int num) {
    b = GetComponent<skeleton::SkeletonRenderSeparator>();
    if (b) {
        b->SetSortingStep(num);
    }
}

// Gives world-space corners in the order left, bottom, right, top. The result is reused until this
// object's position changes or setClipAreaWithScroller clears the flag.
engine::Vector4 SkelAnim::ClipArea(toolkit::UIPanel& panel) {
    const engine::Vector3 position = GetTransform()->Position();
    // A flag, not the all-zero rectangle, marks a computed area: one computed
    // at the origin is still computed.
    if (_clipAreaComputed && position == oldPosition) {
        return m_clipArea;
    }
    const engine::Vector4 region = panel.finalClipRegion();
    // Once either scroller object is missing, the panel's region is used from then on, until
    // setClipAreaWithScroller is called again.
    if (!isReset_scroller_m_clipArea && (!scrollerContent || !scrollerItemContent)) {
        isReset_scroller_m_clipArea = true;
    }
    engine::Vector3 lowerLeft;
    engine::Vector3 upperRight;
    if (isReset_scroller_m_clipArea) {
        const float left = region.x - region.z / 2.0f;
        const float right = region.x + region.z / 2.0f;
        const float bottom = region.y - region.w / 2.0f;
        const float top = region.y + region.w / 2.0f;
        const engine::Transform* transform = panel.GetTransform();
        lowerLeft = transform->TransformPoint({left, bottom, 0});
        upperRight = transform->TransformPoint({right, top, 0});
    } else {
        const engine::Vector4& border = scrollerClip_BorderItemNum_Border;
        const engine::Vector2& margins = scrollerClip_scrollerContent_TopToDown;
        const float threshold = scrollerClip_firstCount_y;
        engine::Transform* item = scrollerItemContent->GetTransform();
        float itemWidth = 0.0f;
        float itemHeight = 0.0f;
        if (auto* widget = static_cast<toolkit::UIWidget*>(
                scrollerItemContent->GetComponent(toolkit::UIWidget::StaticType()))) {
            itemWidth = static_cast<float>(widget->width());
            itemHeight = static_cast<float>(widget->height());
        }
        engine::Transform* contentParent = scrollerContent->GetTransform()->Parent();
        const engine::Vector3 itemWorld = item->Position();
        // The item's height is taken in the space of the content's parent, or in world space
        // without one, and that is the value the threshold is compared with.
        const float e =
            contentParent ? contentParent->InverseTransformPoint(itemWorld).y : itemWorld.y;
        const float cx = border.x;
        const float cw = itemWidth - (border.x + border.y);
        const float ch = itemHeight - (border.z + border.w);
        const float f = (border.z + border.w) / 2.0f;
        // With an item height of 100 and borders z 5 and w 15, ch is 80, f is 10 and along is 5,
        // so the area runs from -35 to 45. At threshold 100, e 130 and margins.x 4, extra is -29
        // and the top drops to 16.
        float along = f - border.z;
        float extra = e > threshold ? threshold - e - margins.x + border.z : 0.0f;
        // Past the lower threshold the bottom moves instead: for the same item with e -130 and
        // margins.y 4, along is 24 and extra is -19, so the bottom rises to -16 while the top
        // stays at 45.
        if (e < -threshold) {
            along = -e - threshold + margins.y - f;
            extra = e + threshold - margins.y + border.w;
        }
        const float left = cx - cw / 2.0f;
        const float right = cx + cw / 2.0f;
        const float bottom = along - ch / 2.0f;
        const float top = along + ch / 2.0f + extra;
        lowerLeft = item->TransformPoint({left, bottom, 0});
        upperRight = item->TransformPoint({right, top, 0});
    }
    m_clipArea = {lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y};
    oldPosition = position;
    _clipAreaComputed = true;
    return m_clipArea;
}

void SkelAnim::Start() {
    FindC();
    FindA();
    FindB();
}

void SkelAnim::OnEnable() {
    Register();
}

// m_target is kept, so enabling the component again registers it anew.
void SkelAnim::OnDisable() {
    inpanel = false;
    if (auto* registry = toolkit::PanelSystem::FindRegistry(kRegistryName)) {
        registry->Remove(this);
    }
}

void SkelAnim::LateUpdate() {
    if (FindA() && a->GetSkeleton()) {
        a->GetSkeleton()->color.a = m_alpha;
    }
    ApplyPendingSwaps();
}

}  // namespace orv
