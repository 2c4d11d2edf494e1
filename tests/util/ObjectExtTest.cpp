/*
 * Builds small scene trees under a live Player and checks that the helpers taking a scene object,
 * a transform or a component give matching results. The tests cover lookup by index, name and
 * path, adding and removing components, collecting the topmost ones, placement, and the points of
 * a line. Each test makes its Player before its first scene object, and the removal checks run a
 * frame before they look at the outcome.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "util/ComponentExt.h"
#include "util/LineRendererExt.h"
#include "util/SceneObjectExt.h"
#include "util/TransformExt.h"

namespace orv::test {

using engine::Player;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace {
// A component without behaviour of its own. The tests look it up both as a C++ type and by the
// string "Marker".
class Marker : public engine::Behaviour {
    ORV_TYPE(Marker, engine::Behaviour)
public:
    int value = 0;
};

// Children line up in the order of these calls, which is the order GetChild counts in.
SceneObject* Child(SceneObject* parent, const char* name) {
    SceneObject* child = SceneObject::Create(name);
    child->GetTransform()->SetParent(parent->GetTransform(), false);
    return child;
}

// Compares each axis with a tolerance, since rotations and conversions between parent and world
// space leave small rounding errors.
void ExpectNear(const Vector3& expected, const Vector3& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}
}  // namespace

TEST(ObjectExt, FindsChildrenAndNodesByNameOrPath) {
    Player player;
    SceneObject* root = SceneObject::Create("root");
    SceneObject* a = Child(root, "a");
    SceneObject* b = Child(root, "b");
    SceneObject* grandchild = Child(a, "deep");
    // Only the deepest object carries a Marker, so a lookup on "b" has to come back null.
    grandchild->AddComponent<Marker>();

    EXPECT_EQ(a, SceneObjectExt::GetChild(root, 0));
    EXPECT_EQ(b, SceneObjectExt::GetChild(root, 1));
    // The root has two children, so 2 is one past the last index. That, a negative index and a
    // null parent all give null.
    EXPECT_EQ(nullptr, SceneObjectExt::GetChild(root, 2));
    EXPECT_EQ(nullptr, SceneObjectExt::GetChild(root, -1));
    EXPECT_EQ(nullptr, SceneObjectExt::GetChild(nullptr, 0));

    // A path starts below the object searched from and does not name it: "a/deep" steps from root
    // to a, then to deep.
    EXPECT_EQ(grandchild->GetTransform(), SceneObjectExt::NodeByName(root, "a/deep"));
    EXPECT_EQ(b->GetTransform(), TransformExt::NodeByName(root->GetTransform(), "b"));
    EXPECT_EQ(nullptr, ComponentExt::NodeByName(root->GetTransform(), "deep"))
        << "a bare name is a direct child only";
    EXPECT_EQ(nullptr, SceneObjectExt::NodeByName(root, "a/missing"));

    Marker* marker = grandchild->GetComponent<Marker>();
    EXPECT_EQ(marker, SceneObjectExt::ComponentByName<Marker>(root, "a/deep"));
    // The string form gives the same component as the template form, and a type name nobody
    // registered gives null.
    EXPECT_EQ(marker, TransformExt::ComponentByName(root->GetTransform(), "a/deep", "Marker"));
    EXPECT_EQ(nullptr, ComponentExt::ComponentByName(root->GetTransform(), "a/deep", "NoSuchType"));
    EXPECT_EQ(nullptr, SceneObjectExt::ComponentByName<Marker>(root, "b"));
}

TEST(ObjectExt, AttachAddsOnceAndRemoveDestroysTheComponent) {
    Player player;
    SceneObject* object = SceneObject::Create("o");
    Marker* first = SceneObjectExt::AttachComponent<Marker>(object);
    ASSERT_NE(nullptr, first);
    // Attaching hands back the Marker already there, so three calls by three routes still leave
    // one component.
    EXPECT_EQ(first, TransformExt::AttachComponent<Marker>(object->GetTransform()));
    EXPECT_EQ(first, ComponentExt::AttachComponent<Marker>(object->GetTransform()));
    EXPECT_EQ(1u, SceneObjectExt::ComponentsByName(object, Marker::StaticType()).size());

    // AddComponent, unlike AttachComponent, makes a second Marker on the same object. The existing
    // component serves here to name the object it sits on.
    ComponentExt::AddComponent<Marker>(first);
    EXPECT_EQ(2u,
              TransformExt::ComponentsByName(object->GetTransform(), Marker::StaticType()).size());
    // With two Markers present, the lookup by name gives the one added first.
    EXPECT_EQ(first, ComponentExt::GetComponent(object->GetTransform(), "Marker"));

    // A Ref turns false once its target is destroyed, so it can be tested after the frame, when
    // the raw pointer may no longer be used.
    engine::Ref<Marker> removed = first;
    // Each call takes away one Marker, so the count goes from 2 to 1 to 0 over the two removals.
    SceneObjectExt::RemoveComponent<Marker>(object);
    player.Frame(0.02f);
    EXPECT_FALSE(removed);
    EXPECT_EQ(1u, SceneObjectExt::ComponentsByName(object, Marker::StaticType()).size());
    SceneObjectExt::RemoveComponent<Marker>(object);
    player.Frame(0.02f);
    EXPECT_EQ(nullptr, object->GetComponent<Marker>());
    SceneObjectExt::RemoveComponent<Marker>(object);  // none left: nothing happens

    TransformExt::SetActive(object->GetTransform(), false);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(nullptr, SceneObjectExt::AttachComponent<Marker>(nullptr));
}

TEST(ObjectExt, RootComponentsAreTheTopmostOfEachBranchInDepthFirstOrder) {
    Player player;
    SceneObject* root = SceneObject::Create("root");
    SceneObject* a = Child(root, "a");
    SceneObject* a1 = Child(a, "a1");
    SceneObject* b = Child(root, "b");
    SceneObject* b1 = Child(b, "b1");
    SceneObject* b2 = Child(b, "b2");
    SceneObject* b21 = Child(b2, "b21");
    // Markers sit on a, a1, b1 and b21. The search stops going down at a, which hides a1, but
    // passes through the unmarked b and b2 to reach b1 and b21.
    Marker* onA = a->AddComponent<Marker>();
    a1->AddComponent<Marker>();  // below a marked object: not collected
    Marker* onB1 = b1->AddComponent<Marker>();
    Marker* onB21 = b21->AddComponent<Marker>();

    std::vector<Marker*> results;
    TransformExt::GetRootComponentsInChildren(root->GetTransform(), results);
    EXPECT_EQ((std::vector<Marker*>{onA, onB1, onB21}), results);

    results.clear();
    // The starting object counts too: a has a Marker, so it is the whole result.
    TransformExt::GetRootComponentsInChildren(a->GetTransform(), results);
    EXPECT_EQ(std::vector<Marker*>{onA}, results);
}

TEST(ObjectExt, SetsPlacementByCoordinates) {
    Player player;
    SceneObject* parent = SceneObject::Create("parent");
    // An offset parent makes world and local positions differ, so a mix-up of the two would show.
    parent->GetTransform()->SetLocalPosition({10, 0, 0});
    SceneObject* object = SceneObject::Create("o");

    // The position goes from (1, 2, 3) to (5, 2, 3) when x is set, then to (6, 3, 4) when one is
    // added on each axis.
    SceneObjectExt::SetLocalPosition(object, 1, 2, 3);
    SceneObjectExt::X(object, 5);
    SceneObjectExt::AddLocalPosition(object, 1, 1, 1);
    EXPECT_EQ(6.0f, SceneObjectExt::X(object));
    EXPECT_EQ(3.0f, SceneObjectExt::Y(object));
    EXPECT_EQ(4.0f, SceneObjectExt::Z(object));
    SceneObjectExt::Z(object, -1);
    ExpectNear({6, 3, -1}, object->GetTransform()->LocalPosition());

    // The world position survives the new parent, so the local one becomes (6, 3, -1) minus (10,
    // 0, 0), which is (-4, 3, -1).
    SceneObjectExt::SetParent(object, parent);
    EXPECT_EQ(parent->GetTransform(), object->GetTransform()->Parent());
    ExpectNear({6, 3, -1}, object->GetTransform()->Position());
    ExpectNear({-4, 3, -1}, object->GetTransform()->LocalPosition());
    // World x 11 under a parent at x 10 is local x 1.
    ComponentExt::SetWorldPosition(object->GetTransform(), 11, 0, 0);
    ExpectNear({1, 0, 0}, object->GetTransform()->LocalPosition());
    SceneObjectExt::SetParent(object, nullptr);
    EXPECT_EQ(nullptr, object->GetTransform()->Parent());

    ComponentExt::SetLocalScale(object->GetTransform(), 2, 3, 4);
    ExpectNear({2, 3, 4}, object->GetTransform()->LocalScale());

    // The angles are degrees: a quarter turn about y carries forward onto right.
    SceneObjectExt::SetLocalRotation(object, 0, 90, 0);
    ExpectNear(Vector3::right, object->GetTransform()->Forward());
    // The three numbers are a direction, not a point to face. The object stands away from the
    // origin on x, yet its forward axis becomes exactly back.
    TransformExt::LookAt(object->GetTransform(), 0, 0, -1);
    ExpectNear(Vector3::back, object->GetTransform()->Forward());
    ExpectNear(Vector3::up, object->GetTransform()->Up());
    // A zero direction has no heading, and the result is the identity rotation rather than the
    // previous one.
    TransformExt::LookAt(object->GetTransform(), 0, 0, 0);
    EXPECT_TRUE(
        Quaternion::Approximately(Quaternion::identity, object->GetTransform()->LocalRotation()));

    // With the parent turned by 90 degrees, an identity world rotation needs a different local
    // one, so facing world forward shows that SetRotation works in world space.
    parent->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    SceneObjectExt::SetParent(object, parent);
    SceneObjectExt::SetRotation(object, Quaternion::identity);
    ExpectNear(Vector3::forward, object->GetTransform()->Forward());
}

}  // namespace orv::test

namespace orv::test {

TEST(LineRendererExt, SetsOnePointAndIgnoresOthers) {
    engine::Player player;
    auto* line = engine::SceneObject::Create("line")->AddComponent<engine::LineRenderer>();
    line->SetPositionCount(2);
    // Index 1 is the last of two points. Index 2 neither changes a point nor makes the line
    // longer, and a null line is ignored.
    LineRendererExt::SetPosition(line, 1, 1, 2, 3);
    LineRendererExt::SetPosition(line, 2, 9, 9, 9);
    LineRendererExt::SetPosition(nullptr, 0, 9, 9, 9);
    EXPECT_EQ(2, line->positionCount());
    EXPECT_EQ(engine::Vector3(1, 2, 3), line->GetPosition(1));
    EXPECT_EQ(engine::Vector3::zero, line->GetPosition(0));
}

}  // namespace orv::test
