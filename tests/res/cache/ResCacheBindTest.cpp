// The binding helpers: what they apply, which object holds the reference,
// and what happens when the target is gone before the load ends.

#include <gtest/gtest.h>

#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "res/cache/ResCache.h"
#include "res/lifetime/CacheNoClear.h"
#include "tests/res/cache/ResCacheFixture.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"

namespace orv::test {
namespace {

using engine::SceneObject;
using toolkit::UISprite;
using toolkit::UITexture;

// Runs the ResCache binding helpers on assets packed into bundles and checks who ends up holding
// what was loaded. A test binds a path to a widget, renderer or scene object, finds the loader
// again through CachedAsset, and follows its reference count as the targets are destroyed. The
// pool of loaders, with the count on each, is the state the helpers and the checks share.
// Destruction is deferred, so a count that should have dropped is read after a frame has run.
// Asynchronous helpers need FramesUntil to run frames until the callback has been received.
class ResCacheBindTest : public ResCacheFixture {};

// Binding the same path to the same widget again must not add a reference. Otherwise a widget
// refreshed many times would pile up counts that a single destroy has to undo.
TEST_P(ResCacheBindTest, TheSameAtlasTwiceHoldsOneReferenceGivenBackOnDestroy) {
    auto* sprite = SceneObject::Create("icon")->AddComponent<UISprite>();
    ResCache::SetUISprite(sprite, kAtlas, "star");
    ResCache::SetUISprite(sprite, kAtlas, "star");
    // The lookup takes no reference of its own, which is why the next check can expect exactly 1.
    // The shared pointer keeps the loader readable after the widget is gone.
    auto loader = CachedAsset<SceneObject>(kAtlas);
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->RefCount(), 1);
    ASSERT_NE(sprite->atlas(), nullptr);
    EXPECT_EQ(sprite->atlas()->GetSceneObject(), loader->ResultObject());
    EXPECT_EQ(sprite->spriteName(), "star");
    ASSERT_NE(sprite->GetAtlasSprite(), nullptr);
    // The reference is recorded in a CacheNoClear component on the widget's scene object, so it is
    // the object's lifetime that decides when the reference goes back.
    EXPECT_EQ(sprite->GetSceneObject()->GetComponent<CacheNoClear>()->Count(), 1u);

    engine::Object::Destroy(sprite->GetSceneObject());
    EndFrame();
    // Reaching zero does not dispose the loader at once. It moves to the unused loaders, where a
    // later load can still pick it up.
    EXPECT_EQ(loader->RefCount(), 0);
    EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), 1u) << "the loader is parked";
}

// A widget given a sprite from another atlas keeps holding the old one too.
TEST_P(ResCacheBindTest, TexturesStackOnTheWidgetUntilItGoes) {
    SceneObject* object = SceneObject::Create("face");
    auto* texture = object->AddComponent<UITexture>();
    ResCache::SetUITexture(texture, kFace);
    // A different path adds a second reference and leaves the first alone, so face and back each
    // stand at 1 although only back is shown.
    ResCache::SetUITexture(texture, kBack);
    auto face = CachedAsset<engine::Texture>(kFace);
    auto back = CachedAsset<engine::Texture>(kBack);
    ASSERT_TRUE(face && back);
    EXPECT_EQ(texture->mainTexture(), back->ResultObject());
    EXPECT_EQ(face->RefCount(), 1);
    EXPECT_EQ(back->RefCount(), 1);
    engine::Object::Destroy(texture);  // the component alone: the object holds on
    EndFrame();
    EXPECT_EQ(face->RefCount(), 1);
    // Destroying the object gives back both stacked references in the same frame.
    engine::Object::Destroy(object);
    EndFrame();
    EXPECT_EQ(face->RefCount(), 0);
    EXPECT_EQ(back->RefCount(), 0);
}

// The callback must still run when the target has gone, or a caller waiting for it would hang. It
// reports failure without an object, and the finished load leaves no reference behind, since there
// is nothing left to hold one.
TEST_P(ResCacheBindTest, AsyncBindOntoAWidgetDestroyedMeanwhileAppliesNothing) {
    auto* sprite = SceneObject::Create("icon")->AddComponent<UISprite>();
    Received got;
    ResCache::SetUISpriteAsync(sprite, kAtlas, "star", got.Callback(), true, 0, 0, 0, 1);
    // No frame has run yet, so the indicator was put up by the call itself and not by the load.
    ASSERT_NE(ResCache::FindLoadingSprite(sprite), nullptr);
    // This comes before any frame runs, so the load cannot have been applied yet.
    engine::Object::Destroy(sprite->GetSceneObject());
    ASSERT_TRUE(FramesUntil([&] { return got.calls > 0; }));
    EXPECT_FALSE(got.success);
    EXPECT_EQ(got.obj, nullptr);
    ASSERT_TRUE(got.loader) << "the caller learns which loader it was";
    EXPECT_EQ(got.loader->RefCount(), 0);

    auto* parent = SceneObject::Create("parent");
    Received scene;
    // The same rule for a helper that makes an instance: with the parent gone, the load ends as a
    // failure with a loader whose count is 0.
    ResCache::AddSceneObjectAsync(parent, kHero, scene.Callback());
    engine::Object::Destroy(parent);
    ASSERT_TRUE(FramesUntil([&] { return scene.calls > 0; }));
    EXPECT_FALSE(scene.success);
    ASSERT_TRUE(scene.loader);
    EXPECT_EQ(scene.loader->RefCount(), 0);
    EXPECT_EQ(SceneObject::Find("hero"), nullptr) << "no instance was made";
}

TEST_P(ResCacheBindTest, AsyncBindAppliesAndTakesTheIndicatorAwayOnlyOnSuccess) {
    auto* sprite = SceneObject::Create("icon")->AddComponent<UISprite>();
    Received got;
    ResCache::SetUISpriteAsync(sprite, kAtlas, "star", got.Callback(), true, 0, 0, 0, 1);
    ASSERT_TRUE(FramesUntil([&] { return got.calls > 0; }));
    EXPECT_TRUE(got.success);
    // The object passed is the loaded scene object that carries the atlas, not the UIAtlas
    // component that the widget receives.
    EXPECT_EQ(got.obj, got.loader->ResultObject()) << "the template is passed";
    EXPECT_EQ(got.loader->RefCount(), 1) << "held by the widget";
    EXPECT_NE(sprite->atlas(), nullptr);
    EXPECT_EQ(ResCache::FindLoadingSprite(sprite), nullptr);

    auto* texture = SceneObject::Create("face")->AddComponent<UITexture>();
    Received missing;
    // Nothing is packed under this path. Unlike the case of a destroyed target, the callback then
    // gets a null loader, so callers must check it before use.
    ResCache::SetUITextureAsync(texture, "ui/tex/none.png", missing.Callback(), true, 0, 0, 0, 1);
    ASSERT_TRUE(FramesUntil([&] { return missing.calls > 0; }));
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.loader, nullptr);
    EXPECT_NE(ResCache::FindLoadingSprite(texture), nullptr) << "a failed load keeps it";
}

// The two helpers differ in the holder. AddSceneObject puts the reference on the new instance,
// while CacheSceneObject puts it on the parent, so the template stays loaded for as long as the
// parent lives.
TEST_P(ResCacheBindTest, SceneObjectsAreHeldByTheInstanceOrByTheParent) {
    auto* parent = SceneObject::Create("parent");
    // The Hero template is packed with layer 3, so a 5 on the instance can only have come from the
    // parent.
    parent->SetLayer(5);
    SceneObject* added = ResCache::AddSceneObject(parent, kHero);
    ASSERT_NE(added, nullptr);
    auto loader = CachedAsset<SceneObject>(kHero);
    EXPECT_EQ(added->Name(), loader->ResultObject()->Name()) << "named as the template";
    EXPECT_EQ(added->GetTransform()->Parent(), parent->GetTransform());
    EXPECT_EQ(added->Layer(), 5);
    EXPECT_NE(added->GetComponent<CacheNoClear>(), nullptr);
    SceneObject* cached = ResCache::CacheSceneObject(parent, kHero);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->GetComponent<CacheNoClear>(), nullptr);
    // One reference belongs to the added instance and one to the parent. Destroying them in turn
    // takes the count from 2 to 1 to 0.
    EXPECT_EQ(loader->RefCount(), 2);

    engine::Object::Destroy(added);
    EndFrame();
    EXPECT_EQ(loader->RefCount(), 1) << "the parent still holds the template";
    engine::Object::Destroy(parent);
    EndFrame();
    EXPECT_EQ(loader->RefCount(), 0);

    Received instance;
    // The parked loader is taken up again: the count is read from the loader found at the start,
    // and it goes from 0 back to 1 for the new instance, which has no parent.
    ResCache::LoadInstanceSceneObject(kHero, instance.Callback());
    ASSERT_TRUE(FramesUntil([&] { return instance.calls > 0; }));
    ASSERT_TRUE(instance.success);
    auto* root = engine::Cast<SceneObject>(instance.obj);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(loader->RefCount(), 1);
}

TEST_P(ResCacheBindTest, SpritesAndMaterialsComeFromTheirAtlasesAsCopies) {
    auto* renderer = SceneObject::Create("unit")->AddComponent<engine::SpriteRenderer>();
    engine::Sprite* sword = ResCache::SetSprite(renderer, kItems, "sword");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(renderer->sprite(), sword);
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_EQ(renderer->sharedMaterial()->GetShader()->Name(), "Sprites/Default");
    // The sprite name stays the same and only the material changes, from the atlas entry's normal
    // one to its clip one.
    ResCache::SetClipSprite(renderer, kItems, "sword");
    EXPECT_EQ(renderer->sharedMaterial()->GetShader()->Name(),
              "Hidden/Unlit/Transparent Colored 1");
    // Both binds used one path on one object, so together they count once.
    EXPECT_EQ(CachedAsset<SceneObject>(kItems)->RefCount(), 1);
    // An unknown sprite name clears the renderer instead of leaving the earlier sword on it.
    EXPECT_EQ(ResCache::SetSprite(renderer, kItems, "unknown"), nullptr);
    EXPECT_EQ(renderer->sprite(), nullptr);
    // A template without the atlas binds null.
    EXPECT_EQ(ResCache::SetSprite(renderer, kHero, "sword"), nullptr);

    auto* widget = SceneObject::Create("w")->AddComponent<UITexture>();
    // The target gets a copy, so a change made to it does not reach the loaded material that other
    // users share.
    engine::Material* copy = ResCache::SetMaterial(widget, "ui/atlas/common_mat.mat");
    auto material = CachedAsset<engine::Material>("ui/atlas/common_mat.mat");
    ASSERT_TRUE(copy && material);
    EXPECT_NE(copy, material->ResultObject());
    EXPECT_EQ(widget->material(), copy);
    engine::Material* own = ResCache::SetMaterial(renderer, "ui/atlas/common_mat.mat");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, material->ResultObject());
    EXPECT_EQ(renderer->sharedMaterial(), own) << "the renderer's own copy";
    // The widget's object and the renderer's object hold one reference each.
    EXPECT_EQ(material->RefCount(), 2);
    EXPECT_EQ(ResCache::SetMaterial(widget, "ui/atlas/none.mat"), nullptr);
}

// No scene object stands behind these calls, so nothing gives a reference back by being destroyed.
// LoadTextAsset keeps its reference until ReleaseAssets, while a preload holds one only while its
// callback runs.
TEST_P(ResCacheBindTest, TextAssetsPreloadsAndReleases) {
    engine::TextAsset* notes = ResCache::LoadTextAsset(kNotes);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->Text(), "hero notes");
    auto loader = CachedAsset<engine::TextAsset>(kNotes);
    EXPECT_NE(notes, loader->ResultObject()) << "a copy";
    EXPECT_EQ(loader->RefCount(), 1) << "kept";
    EXPECT_EQ(ResCache::LoadTextAsset("text/none.txt"), nullptr);

    Received preload;
    // Starts at -1 so that a callback without a loader cannot be mistaken for a count of 0.
    int refsInCallback = -1;
    ResCache::PreloadSceneObject(
        kHero, [&](bool ok, engine::Object* obj, const std::shared_ptr<AbstractLoader>& l) {
            preload.Callback()(ok, obj, l);
            // The count has to be read in here. By the time FramesUntil returns, the preload's
            // reference has already been given back.
            refsInCallback = l ? l->RefCount() : -1;
        });
    ASSERT_TRUE(FramesUntil([&] { return preload.calls > 0; }));
    EXPECT_TRUE(preload.success);
    EXPECT_EQ(refsInCallback, 1);
    EXPECT_EQ(preload.loader->RefCount(), 0) << "given back after the callback";
    Received wrongType;
    // The path exists, but it holds a text asset, so asking for it as a texture must fail and not
    // hand over an object of another type.
    ResCache::PreloadAsset<engine::Texture2D>(kNotes, wrongType.Callback());
    ASSERT_TRUE(FramesUntil([&] { return wrongType.calls > 0; }));
    EXPECT_FALSE(wrongType.success);

    // Paths and types are parallel lists, one type for each path. The entry that was never loaded
    // is passed over, and the kept reference on the notes drops from 1 to 0.
    ResCache::ReleaseAssets({kNotes, "text/none.txt"},
                            {&engine::TextAsset::StaticType(), &engine::TextAsset::StaticType()});
    EXPECT_EQ(loader->RefCount(), 0);
    // Load takes a reference, which ReleaseABs gives back by bundle path. An unknown bundle in the
    // list does no harm.
    auto bundle = Load("ui/tex.bytes");
    ResCache::ReleaseABs({"ui/tex.bytes", "nowhere.bytes"});
    EXPECT_EQ(bundle->RefCount(), 0);
}

// Layer -1 means the parent's layer, and a usable number is taken as it is. Anything else leaves
// the child's own: with a parent on 5 and a child on 2, -1 gives 5, 7 gives 7, and both 40 and -2
// give 2.
TEST_P(ResCacheBindTest, AddChildLayersAndResets) {
    auto* parent = SceneObject::Create("parent");
    parent->SetLayer(5);
    struct Case {
        int layer;
        int expected;
    };
    for (Case c : {Case{-1, 5}, Case{7, 7}, Case{40, 2}, Case{-2, 2}}) {
        auto* go = SceneObject::Create("child");
        // Layer, position, scale and active state all start away from the values AddChild sets, so
        // each reset shows up in the checks.
        go->SetLayer(2);
        go->GetTransform()->SetLocalPosition({3, 4, 5});
        go->GetTransform()->SetLocalScale({2, 2, 2});
        go->SetActive(false);
        auto* child = SceneObject::Create("grandchild");
        child->GetTransform()->SetParent(go->GetTransform(), false);
        EXPECT_EQ(ResCache::AddChild(parent, go, c.layer), go);
        EXPECT_EQ(go->Layer(), c.expected) << c.layer;
        EXPECT_EQ(child->Layer(), 0) << "children keep theirs";
        EXPECT_EQ(go->GetTransform()->Parent(), parent->GetTransform());
        EXPECT_EQ(go->GetTransform()->LocalPosition(), engine::Vector3(0, 0, 0));
        EXPECT_EQ(go->GetTransform()->LocalScale(), engine::Vector3(1, 1, 1));
        EXPECT_TRUE(go->ActiveSelf());
    }
    // A null child gives null back, so a failed load can be passed straight in.
    EXPECT_EQ(ResCache::AddChild(parent, nullptr), nullptr);
}

// The indicator is a child of the widget, whose origin is its pivot, so the centre depends on the
// pivot. Half sizes are cut to whole numbers: 101 by 51 gives 50 and 25, hence (50, -25) from the
// top left. The offset (3, 1) then makes it (53, -24).
TEST_P(ResCacheBindTest, LoadingIndicatorSitsAtTheWidgetCentre) {
    struct Case {
        toolkit::Pivot pivot;
        float x, y;
    };
    using P = toolkit::Pivot;
    for (Case c :
         {Case{P::TopLeft, 50, -25}, Case{P::Top, 0, -25}, Case{P::TopRight, -50, -25},
          Case{P::Center, 0, 0}, Case{P::BottomLeft, 50, 25}, Case{P::BottomRight, -50, 25}}) {
        auto* widget = SceneObject::Create("w")->AddComponent<UITexture>();
        widget->SetDimensions(101, 51);
        widget->SetPivot(c.pivot);
        widget->SetDepth(4);
        widget->SetLocalZ(-2);
        ResCache::AddLoadingSprite(widget, 0, 3, 1, 2);
        // Had this second call replaced or moved the first indicator, the position and scale
        // checks below would see offset 0 and scale 1.
        ResCache::AddLoadingSprite(widget, 0, 0, 0, 1);  // one indicator only
        EXPECT_EQ(widget->GetTransform()->ChildCount(), 1);
        SceneObject* indicator = ResCache::FindLoadingSprite(widget);
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->GetTransform()->LocalPosition(), engine::Vector3(c.x + 3, c.y + 1, -2))
            << static_cast<int>(c.pivot);
        EXPECT_EQ(indicator->GetTransform()->LocalScale(), engine::Vector3(2, 2, 1));
        // A depth argument of 0 means one above the widget, here 4 + 1. The 9 passed further down
        // is used as given.
        EXPECT_EQ(indicator->GetComponent<toolkit::UIWidget>()->depth(), 5);
        ResCache::RemoveLoadingSprite(widget);
        // No frame is run between the two calls, so a removed indicator must stop being found at
        // once.
        EXPECT_EQ(ResCache::FindLoadingSprite(widget), nullptr);
        ResCache::AddLoadingSprite(widget, 9, 0, 0, 1);
        EXPECT_EQ(ResCache::FindLoadingSprite(widget)->GetComponent<toolkit::UIWidget>()->depth(),
                  9);
    }
}

// The order matters: the name is asked for before it is registered, so that the miss is what gets
// remembered.
TEST_P(ResCacheBindTest, BuiltInResourcesAreCachedMissesIncluded) {
    EXPECT_EQ(ResCache::LoadDefaultAsset<engine::Texture2D>("DefaultRes/late_icon"), nullptr);
    engine::Resources::AddDefault("DefaultRes/late_icon", ".png", TinyPng());
    EXPECT_EQ(ResCache::LoadDefaultAsset<engine::Texture2D>("DefaultRes/late_icon"), nullptr)
        << "the miss is not asked again";
    auto* white = ResCache::LoadDefaultAsset<engine::Texture2D>("DefaultRes/white");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(ResCache::LoadDefaultAsset<engine::Texture2D>("DefaultRes/white"), white);
    // The list form hands out the same texture object as the single form, not a second load of it.
    const auto& all =
        ResCache::LoadDefaultAllAssets("DefaultRes/white", engine::Texture2D::StaticType());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Get(), white);
}

// TEST_P bodies run only through this instantiation. Another package kind is covered by adding it
// to the values.
INSTANTIATE_TEST_SUITE_P(Packages, ResCacheBindTest, testing::Values(PackageKind::Zip), KindName);

}  // namespace
}  // namespace orv::test
