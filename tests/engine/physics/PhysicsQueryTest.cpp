/*
 * Builds small scenes of colliders and asks the 3D ray queries and 2D overlap queries what they
 * touch, then checks frame-time smoothing and the noise function. The physics cases run no frame
 * between changing the scene and querying it, so a moved, disabled, relayered or destroyed
 * collider has to show in the very next query. Expected distances run to a box's face, not its
 * centre.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {
namespace {

class PhysicsQuery : public ::testing::Test {
protected:
    // The position is the box's middle, and the extent comes from the collider's size with the
    // transform's scale left alone: size 2 at z = 5 spans z 4 to 6.
    BoxCollider* Box(const Vector3& position, const Vector3& size, int layer = 0) {
        SceneObject* object = SceneObject::Create("Box");
        object->GetTransform()->SetPosition(position);
        object->SetLayer(layer);
        auto* box = object->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }

    Player player;
};

TEST_F(PhysicsQuery, RaycastFindsTheNearestBoxWithItsFaceAndDistance) {
    // The far box is made first, so answering with the first collider created would fail here.
    BoxCollider* far = Box({0, 0, 10}, {2, 2, 2});
    BoxCollider* near = Box({0, 0, 5}, {2, 2, 2});
    Box({5, 0, 3}, {1, 1, 1});  // beside the ray

    auto hit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(near, hit->collider);
    EXPECT_NEAR(4.0f, hit->distance, 1e-5f);
    EXPECT_TRUE(Vector3::Approximately(Vector3(0, 0, 4), hit->point, 1e-5f));
    EXPECT_TRUE(Vector3::Approximately(Vector3(0, 0, -1), hit->normal, 1e-5f));

    // Out of reach, then with the near box switched off.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 3.9f));
    near->SetEnabled(false);
    hit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(far, hit->collider);
    // The object goes inactive before its collider is enabled again, so the collider's own flag is
    // on and only the inactive object keeps it out of the query.
    near->GetSceneObject()->SetActive(false);
    near->SetEnabled(true);
    EXPECT_EQ(far, Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}))->collider);
}

TEST_F(PhysicsQuery, RaycastFollowsTheTransformAndCentre) {
    // A 4 x 1 x 1 box turned 90 degrees about y and scaled twice along local x:
    // local +x is world -z, so with the centre moved +1 local x it spans z
    // from -6 to 2 at x = 3.
    BoxCollider* box = Box({3, 0, 0}, {4, 1, 1});
    box->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    box->GetTransform()->SetLocalScale({2, 1, 1});
    // The scale applies to the centre as well: 1 becomes 2, which the turn puts at z = -2, and the
    // half length 4 * 2 / 2 = 4 gives -6 to 2.
    box->center = Vector3(1, 0, 0);
    auto hit = Physics::Raycast(Ray({3, 0, -20}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(14.0f, hit->distance, 1e-4f);  // enters at z = -6
    EXPECT_TRUE(Vector3::Approximately(Vector3(0, 0, -1), hit->normal, 1e-4f));
    // From above, down onto its top face at y = 0.5.
    hit = Physics::Raycast(Ray({3, 10, -5}, {0, -1, 0}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(9.5f, hit->distance, 1e-4f);
    EXPECT_TRUE(Vector3::Approximately(Vector3(0, 1, 0), hit->normal, 1e-4f));
    // Past its end, and pointing away.
    EXPECT_FALSE(Physics::Raycast(Ray({3, 10, 2.5f}, {0, -1, 0})));
    EXPECT_FALSE(Physics::Raycast(Ray({3, 0, -20}, {0, 0, -1})));
}

TEST_F(PhysicsQuery, LayerMaskAndTriggersFilterTheHits) {
    BoxCollider* ground = Box({0, -1, 0}, {10, 1, 10}, 9);
    BoxCollider* unit = Box({0, 2, 0}, {1, 1, 1}, 10);
    BoxCollider* ignored = Box({0, 4, 0}, {1, 1, 1}, 2);
    // Going down from y = 10 the ray meets the top faces at 4.5 (layer 2), 2.5 (layer 10) and -0.5
    // (layer 9), so each mask below shows which boxes it let through.
    const Ray down({0, 10, 0}, {0, -1, 0});

    EXPECT_EQ(unit, Physics::Raycast(down)->collider);  // layer 2 ignored by default
    EXPECT_EQ(ignored, Physics::Raycast(down, 100, Physics::AllLayers)->collider);
    EXPECT_EQ(ground, Physics::Raycast(down, 100, 1 << 9)->collider);
    EXPECT_FALSE(Physics::Raycast(down, 100, 1 << 11));

    // A trigger still stops a ray by default; only the explicit Ignore lets the ray through to the
    // ground.
    unit->isTrigger = true;
    EXPECT_EQ(unit, Physics::Raycast(down)->collider);
    EXPECT_EQ(ground, Physics::Raycast(down, 100, Physics::DefaultRaycastLayers,
                                       QueryTriggerInteraction::Ignore)
                          ->collider);
}

TEST_F(PhysicsQuery, DestroyedCollidersLeaveTheQueries) {
    BoxCollider* box = Box({0, 0, 5}, {1, 1, 1});
    SceneObject* copy = Object::Instantiate(box->GetSceneObject());
    // The copy is moved while the original still exists. Once that one is gone, the hit at 8 - 0.5
    // = 7.5 shows that the copy is in the queries under its own transform.
    copy->GetTransform()->SetPosition({0, 0, 8});
    Object::DestroyImmediate(box->GetSceneObject());
    auto hit = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(7.5f, hit->distance, 1e-5f);
    Object::DestroyImmediate(copy);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
}

TEST_F(PhysicsQuery, OverlapCircleTouchesBoxesAndDiscs) {
    SceneObject* boxObject = SceneObject::Create("Box2D");
    auto* box = boxObject->AddComponent<BoxCollider2D>();
    box->size = Vector2(2, 1);  // x -1..1, y -0.5..0.5
    boxObject->GetTransform()->SetPosition({0, 0, 0});
    SceneObject* discObject = SceneObject::Create("Disc");
    discObject->GetTransform()->SetPosition({5, 0, 0});
    auto* disc = discObject->AddComponent<CircleCollider2D>();
    disc->radius = 1.0f;
    discObject->SetLayer(8);

    struct Case {
        Vector2 point;
        float radius;
        int layerMask;
        std::vector<Collider2D*> expected;
    };
    // The box's right edge is at x = 1 and the disc's left edge at x = 4. From x = 1.5 the gap is
    // 0.5, between the radii 0.49 and 0.51; from x = 3 the box is 2 away and the disc 1. The
    // corner case is exactly 1.0 away, so touching counts as overlap. The mask 1 << 0 drops the
    // disc, which is on layer 8.
    const std::vector<Case> cases = {
        {{1.5f, 0}, 0.49f, Physics2D::AllLayers, {}},
        {{1.5f, 0}, 0.51f, Physics2D::AllLayers, {box}},
        {{1.6f, 1.3f}, 1.0f, Physics2D::AllLayers, {box}},  // corner: 0.6, 0.8 away
        {{1.6f, 1.3f}, 0.99f, Physics2D::AllLayers, {}},
        {{3.0f, 0}, 2.1f, Physics2D::AllLayers, {box, disc}},
        {{3.0f, 0}, 2.1f, 1 << 0, {box}},
        {{3.0f, 0}, 1.1f, Physics2D::AllLayers, {disc}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Physics2D::OverlapCircleAll(c.point, c.radius, c.layerMask))
            << c.point.x << "," << c.point.y << " r " << c.radius;
        // The single query has to agree with the list: its first entry, or null when the list is
        // empty.
        EXPECT_EQ(c.expected.empty() ? nullptr : c.expected.front(),
                  Physics2D::OverlapCircle(c.point, c.radius, c.layerMask));
    }

    // Turned 90 degrees the box spans y -1..1.
    boxObject->GetTransform()->SetEulerAngles({0, 0, 90});
    // The turned box is only 0.5 wide on each side: the first circle is 0.4 from its top, the
    // second 0.9 from its side.
    EXPECT_EQ(box, Physics2D::OverlapCircle({0, 1.4f}, 0.5f));
    EXPECT_EQ(nullptr, Physics2D::OverlapCircle({1.4f, 0}, 0.5f));
}

TEST(SmoothDeltaTime, AveragesTheRecentFramesAndSettlesOnASteadyRate) {
    Player player;
    player.Frame(0.1f);
    EXPECT_FLOAT_EQ(0.1f, Time::smoothDeltaTime);
    player.Frame(0.3f);  // one slow frame is softened
    // The mean of the two frames so far: (0.1 + 0.3) / 2.
    EXPECT_FLOAT_EQ(0.2f, Time::smoothDeltaTime);
    for (int i = 0; i < 8; ++i) {
        player.Frame(0.02f);
    }
    // After eight steady frames the early 0.1 and 0.3 may no longer carry weight, or the value
    // would miss this tolerance.
    EXPECT_NEAR(0.02f, Time::smoothDeltaTime, 1e-6f);
}

TEST(PerlinNoise, IsSmoothBoundedAndRepeatable) {
    float low = 1.0f;
    float high = 0.0f;
    float previous = Mathf::PerlinNoise(0.0f, 0.37f);
    for (int i = 1; i < 4000; ++i) {
        const float x = static_cast<float>(i) * 0.01f;
        const float n = Mathf::PerlinNoise(x, 0.37f);
        EXPECT_EQ(n, Mathf::PerlinNoise(x, 0.37f));
        EXPECT_LT(std::abs(n - previous), 0.05f) << x;  // no jumps between near points
        previous = n;
        low = std::min(low, n);
        high = std::max(high, n);
    }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 1.0f);
    EXPECT_GT(high - low, 0.3f);  // it does vary
    // Gradient noise is zero at whole-number coordinates, which is the middle of the 0 to 1 range.
    EXPECT_FLOAT_EQ(0.5f, Mathf::PerlinNoise(3.0f, 7.0f));
}

}  // namespace
}  // namespace orv::engine
