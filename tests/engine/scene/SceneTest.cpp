/*
 * Checks the transform hierarchy, object lookup by name, path and tag, and which objects survive a
 * scene load made directly on the player. Each test creates its own player first, because new
 * objects go into that player's active scene. The placement tests compare against positions worked
 * out by hand, within a small tolerance, while the load test follows a shared log of callbacks and
 * watches objects through Refs that test false once their target is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/Recorder.h"

namespace orv::engine::test {

namespace {
// Rotations leave small float errors, so exact comparison would fail on correct results.
bool Near(const Vector3& a, const Vector3& b) {
    return Vector3::Approximately(a, b, 1e-4f);
}

// Passing false keeps the local values as they are, so the new child starts at its parent's
// position, rotation and scale.
SceneObject* Child(const std::string& name, SceneObject* parent) {
    SceneObject* object = SceneObject::Create(name);
    object->GetTransform()->SetParent(parent->GetTransform(), false);
    return object;
}
}  // namespace

TEST(Transform, WorldAndLocalPlacementRoundTripThroughRotatedScaledParents) {
    Player player;
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = Child("b", a);
    SceneObject* c = Child("c", b);
    Transform* ta = a->GetTransform();
    Transform* tb = b->GetTransform();
    Transform* tc = c->GetTransform();
    ta->SetLocalPosition({1, 0, 0});
    ta->SetLocalRotation(Quaternion::Euler(0, 90, 0));  // forward turns to +x
    ta->SetLocalScale({2, 2, 2});
    tb->SetLocalPosition({0, 0, 1});
    tc->SetLocalPosition({0, 1, 0});

    // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by a's (1, 0, 0)
    // to give (3, 0, 0).
    EXPECT_TRUE(Near({3, 0, 0}, tb->Position()));
    // The offset along y is doubled by a's scale but not changed by a turn about y: (3, 0, 0) plus
    // (0, 2, 0).
    EXPECT_TRUE(Near({3, 2, 0}, tc->Position()));
    EXPECT_TRUE(Near({1, 0, 0}, tc->Forward()));
    EXPECT_TRUE(Near({2, 2, 2}, tc->LossyScale()));
    EXPECT_TRUE(Near(tc->Position(), tc->LocalToWorldMatrix().MultiplyPoint3x4(Vector3::zero)));

    Vector3 world{-4, 5, 6};
    // Setting a world position has to undo the whole parent chain: here c's local position becomes
    // (-3, 2.5, -3.5). The checks below go through b, c's parent, in both directions.
    tc->SetPosition(world);
    EXPECT_TRUE(Near(world, tc->Position()));
    EXPECT_TRUE(Near(world, tb->TransformPoint(tc->LocalPosition())));
    EXPECT_TRUE(Near(tc->LocalPosition(), tb->InverseTransformPoint(world)));
    Quaternion rotation = Quaternion::Euler(10, 20, 30);
    tc->SetRotation(rotation);
    // Compared by angle and not by component, because a quaternion and its negation describe the
    // same rotation.
    EXPECT_LT(Quaternion::Angle(rotation, tc->Rotation()), 0.01f);
}

TEST(Transform, SetParentKeepsWorldPlacementOrLocalValues) {
    Player player;
    SceneObject* parent = SceneObject::Create("parent");
    parent->GetTransform()->SetPosition({10, 0, 0});
    parent->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->GetTransform()->SetLocalScale({2, 2, 2});

    SceneObject* kept = SceneObject::Create("kept");
    kept->GetTransform()->SetPosition({1, 2, 3});
    // Keeping world placement means new local values: under a parent scaled by 2, the local scale
    // must become 0.5 for the world scale to stay 1.
    kept->GetTransform()->SetParent(parent->GetTransform(), true);
    EXPECT_TRUE(Near({1, 2, 3}, kept->GetTransform()->Position()));
    EXPECT_TRUE(Near({1, 1, 1}, kept->GetTransform()->LossyScale()));
    EXPECT_LT(Quaternion::Angle(Quaternion::identity, kept->GetTransform()->Rotation()), 0.01f);

    SceneObject* local = SceneObject::Create("local");
    local->GetTransform()->SetPosition({1, 0, 0});
    local->GetTransform()->SetParent(parent->GetTransform(), false);
    EXPECT_TRUE(Near({1, 0, 0}, local->GetTransform()->LocalPosition()));
    // The local (1, 0, 0) is doubled to (2, 0, 0), turned by 90 degrees about y to (0, 0, -2),
    // then moved by the parent's (10, 0, 0).
    EXPECT_TRUE(Near({10, 0, -2}, local->GetTransform()->Position()));

    // Back to the root, keeping world placement; a cycle is refused.
    kept->GetTransform()->SetParent(nullptr);
    EXPECT_TRUE(Near({1, 2, 3}, kept->GetTransform()->Position()));
    EXPECT_EQ(nullptr, kept->GetTransform()->Parent());
    // "local" is already a child of "parent", so this would close a loop; the call leaves the
    // parent at the root.
    parent->GetTransform()->SetParent(local->GetTransform());
    EXPECT_EQ(nullptr, parent->GetTransform()->Parent());
    // The two roots are "parent" and "kept"; "local" is still a child.
    EXPECT_EQ(2, player.ActiveScene().RootCount());
}

TEST(Transform, ChildrenByIndexNameAndPath) {
    Player player;
    SceneObject* root = SceneObject::Create("root");
    SceneObject* a = Child("a", root);
    SceneObject* b = Child("b", root);
    SceneObject* deep = Child("deep", b);
    Transform* t = root->GetTransform();
    EXPECT_EQ(a->GetTransform(), t->GetChild(0));
    EXPECT_EQ(b->GetTransform(), t->GetChild(1));
    // An index outside the range gives null on either side, so callers can probe without checking
    // the count.
    EXPECT_EQ(nullptr, t->GetChild(2));
    EXPECT_EQ(nullptr, t->GetChild(-1));
    EXPECT_EQ(deep->GetTransform(), t->Find("b/deep"));
    EXPECT_EQ(nullptr, t->Find("deep")) << "a name is a direct child";
    EXPECT_EQ(nullptr, t->Find("a/deep"));
    EXPECT_EQ(nullptr, t->Find(""));
    // Moving b to the front shifts a from index 0 to 1.
    b->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(0, b->GetTransform()->GetSiblingIndex());
    EXPECT_EQ(a->GetTransform(), t->GetChild(1));
}

TEST(Scene, FindByNamePathAndTagSeesOnlyActiveObjects) {
    Player player;
    SceneObject* ui = SceneObject::Create("UI");
    SceneObject* panel = Child("Panel", ui);
    panel->SetTag("LUi");
    SceneObject* hidden = Child("Hidden", ui);
    hidden->SetTag("LUi");
    hidden->SetActive(false);
    SceneObject* other = SceneObject::Create("Other");
    other->SetTag("LUi");

    // A bare name matches at any depth, unlike Transform::Find, which takes it as a direct child.
    EXPECT_EQ(panel, SceneObject::Find("Panel"));
    EXPECT_EQ(panel, SceneObject::Find("UI/Panel"));
    EXPECT_EQ(panel, SceneObject::Find("/UI/Panel"));
    // A leading slash ties the path to the root, and "Panel" is not a root object.
    EXPECT_EQ(nullptr, SceneObject::Find("/Panel"));
    EXPECT_EQ(nullptr, SceneObject::Find("Hidden"));
    EXPECT_EQ(nullptr, SceneObject::Find("UI/Hidden"));
    EXPECT_EQ(panel, SceneObject::FindWithTag("LUi"));
    // "hidden" carries the same tag but is inactive, so it is left out here too.
    EXPECT_EQ((std::vector<SceneObject*>{panel, other}),
              SceneObject::FindSceneObjectsWithTag("LUi"));
    EXPECT_EQ(nullptr, SceneObject::FindWithTag("Missing"));

    // A later read sees a tag set after the first one.
    SceneObject* later = SceneObject::Create("Later");
    later->SetTag("LUi3D");
    EXPECT_EQ(later, SceneObject::FindWithTag("LUi3D"));
    // Layers run from 0 to 31, so 32 is refused and the layer keeps its former value, 0.
    later->SetLayer(32);
    EXPECT_EQ(0, later->Layer());
}

TEST(Scene, LoadKeepsObjectsMarkedDontDestroyOnLoad) {
    // Declared before the player so that it is still there for callbacks the recorders may log
    // while the player is destroyed.
    Log log;
    Player player;
    Recorder* kept = AddRecorder("kept", log);
    SceneObject* keptChild = Child("keptChild", kept->GetSceneObject());
    Object::DontDestroyOnLoad(keptChild);  // keeps its whole hierarchy
    Recorder* dropped = AddRecorder("dropped", log);
    Ref<Recorder> keptRef = kept, droppedRef = dropped;
    // Drops what was logged during setup, leaving only the callbacks caused by the load.
    log.clear();

    bool built = false;
    // Outside a frame the load is done at once: the build function has run by the time LoadScene
    // returns, and what it creates lands in the new scene.
    player.LoadScene("Second", [&] {
        built = true;
        SceneObject::Create("fresh");
    });
    EXPECT_TRUE(built);
    EXPECT_EQ("Second", player.ActiveScene().Name());
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(droppedRef);
    // No entry from "kept" means that it was carried over without being disabled or destroyed on
    // the way.
    EXPECT_EQ((Log{"dropped.OnDisable", "dropped.OnDestroy"}), log);
    EXPECT_NE(nullptr, SceneObject::Find("kept/keptChild"));
    EXPECT_NE(nullptr, SceneObject::Find("fresh"));

    // Inside a frame the load waits for its end.
    log.clear();
    kept->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        player.LoadScene("Third");
    };
    player.Frame(0.01f);
    EXPECT_EQ("Third", player.ActiveScene().Name());
    // "fresh" was created in "Second" and never marked, so it goes with that scene, while "kept"
    // survives a second load without being marked again.
    EXPECT_EQ(nullptr, SceneObject::Find("fresh"));
    EXPECT_TRUE(keptRef);
}

}  // namespace orv::engine::test
