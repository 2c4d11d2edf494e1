/*
 * Checks scalar helpers, smoothing, vectors, colours, rectangles, boxes, rays and the random
 * generator, partly against values worked out by hand and partly against limits that must hold at
 * each step of a loop. The weight lies on the edges: empty ranges, factors past the end, angles
 * across zero, rounding ties, zero vectors and zero time steps. Some results come back through
 * reference arguments, such as the hit distance of a ray or the velocity of SmoothDamp, which must
 * be kept between calls because the next step starts from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace orv::engine {
namespace {

TEST(Mathf, ScalarHelpers) {
    struct Case {
        const char* what;
        float expected, actual;
    };
    // Some rows worked through: Repeat adds one length of 3 to -2.5 and gets 0.5. PingPong climbs
    // to 2 and comes back to 1. LerpAngle goes half of the 20 degrees from 350 to 10 and returns
    // 360, not 0. MoveTowardsAngle goes 10 of the 15 degrees from 355 and returns 365. For 40, the
    // power 32 is 8 away and 64 is 24 away.
    Case cases[] = {
        {"clamp below", 0, Mathf::Clamp(-1, 0, 2)},
        {"clamp above", 2, Mathf::Clamp(5, 0, 2)},
        {"lerp clamps", 10, Mathf::Lerp(0, 10, 3)},
        {"lerp unclamped", 30, Mathf::LerpUnclamped(0, 10, 3)},
        {"inverse lerp", 0.25f, Mathf::InverseLerp(10, 20, 12.5f)},
        {"inverse lerp of an empty range", 0, Mathf::InverseLerp(5, 5, 5)},
        {"inverse lerp clamps", 1, Mathf::InverseLerp(0, 1, 7)},
        {"repeat of a negative", 0.5f, Mathf::Repeat(-2.5f, 3)},
        {"ping pong", 1, Mathf::PingPong(3, 2)},
        {"delta angle wraps", -20, Mathf::DeltaAngle(350, 330)},
        {"delta angle across zero", 20, Mathf::DeltaAngle(350, 10)},
        {"lerp angle takes the short way, unwrapped", 360, Mathf::LerpAngle(350, 10, 0.5f)},
        {"move towards stops at target", 3, Mathf::MoveTowards(2.5f, 3, 1)},
        {"move towards", 1.5f, Mathf::MoveTowards(1, 3, 0.5f)},
        {"move towards angle, unwrapped", 365, Mathf::MoveTowardsAngle(355, 10, 10)},
        {"sign of zero", 1, Mathf::Sign(0)},
        {"smooth step middle", 0.5f, Mathf::SmoothStep(0, 1, 0.5f)},
        {"round half to even", 2, Mathf::Round(2.5f)},
        {"round half to even, odd", 4, Mathf::Round(3.5f)},
        {"floor of a negative", -2, static_cast<float>(Mathf::FloorToInt(-1.5f))},
        {"next power of two", 64, static_cast<float>(Mathf::NextPowerOfTwo(33))},
        {"closest power of two", 32, static_cast<float>(Mathf::ClosestPowerOfTwo(40))},
    };
    for (auto& c : cases) {
        EXPECT_FLOAT_EQ(c.expected, c.actual) << c.what;
    }
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    // The tolerance grows with the numbers: half a unit counts as equal at a million, while a
    // difference of 0.001 does not at 0.002.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(0.001f, 0.002f));
}

TEST(SmoothDamp, ConvergesWithoutOvershootAndHonoursTheSpeedCap) {
    float value = 0, velocity = 0;
    float previous = value;
    for (int frame = 0; frame < 300; ++frame) {
        // The call reads and updates velocity, so it belongs to this one value and has to be reset
        // together with it. 300 frames of 1/30 second are 10 seconds, more than 30 times the
        // smoothing time.
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, Mathf::Infinity, 1.0f / 30);
        ASSERT_LE(value, 10.0f);
        ASSERT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(10.0f, value, 1e-3f);

    // Capped at 1 unit per second, a second of frames moves at most 1 unit.
    value = 0;
    velocity = 0;
    for (int frame = 0; frame < 30; ++frame) {
        // The target is 100 away and the smoothing time short, so without the cap the value would
        // pass 1 almost at once. The lower bound of 0.5 below shows that the cap slows the
        // movement and does not stall it.
        value = Mathf::SmoothDamp(value, 100, velocity, 0.1f, 1, 1.0f / 30);
    }
    EXPECT_LE(value, 1.0f + 1e-4f);
    EXPECT_GT(value, 0.5f);

    Vector3 position, speed;
    Vector3 target(3, -4, 12);
    for (int frame = 0; frame < 300; ++frame) {
        position = Vector3::SmoothDamp(position, target, speed, 0.25f, Mathf::Infinity, 1.0f / 60);
        // The target is sqrt(9 + 16 + 144) = 13 from the origin, so a greater distance would mean
        // an overshoot.
        ASSERT_LE(Vector3::Distance(Vector3::zero, position), 13.0f + 1e-4f);
    }
    EXPECT_TRUE(Vector3::Approximately(target, position, 1e-3f));
    // A zero time step leaves everything where it is.
    Vector3 before = position;
    Vector3 beforeSpeed = speed;
    // The target changes too, so the position stays put because no time passes and not because it
    // has arrived. Dividing by the step without a check would put infinities or NaNs into the
    // speed.
    position = Vector3::SmoothDamp(position, Vector3::zero, speed, 0.25f, Mathf::Infinity, 0);
    EXPECT_EQ(before, position);
    EXPECT_EQ(beforeSpeed, speed);
}

TEST(Vector3, MovementAndAnglesHelpers) {
    // Only 1 unit is left and the step is 5, so the move ends exactly on the target.
    EXPECT_EQ(Vector3(0, 0, 3), Vector3::MoveTowards({0, 0, 2}, {0, 0, 3}, 5));
    EXPECT_EQ(Vector3(0, 0, 1), Vector3::MoveTowards({0, 0, 0}, {0, 0, 4}, 1));
    EXPECT_FLOAT_EQ(90, Vector3::Angle(Vector3::forward, Vector3::right));
    // A zero vector has no direction; the angle is defined as 0 so that no NaN comes out of a
    // division by its length.
    EXPECT_FLOAT_EQ(0, Vector3::Angle(Vector3::zero, Vector3::right));
    // Turning from forward to right about up is clockwise seen from above:
    // positive in the left-handed space.
    EXPECT_FLOAT_EQ(90, Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up));
    EXPECT_FLOAT_EQ(-90, Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up));
    EXPECT_EQ(Vector3::zero, Vector3::zero.normalized());
    EXPECT_FLOAT_EQ(5, Vector3::Distance({1, 2, 3}, {4, 6, 3}));
    EXPECT_EQ(Vector3(1, 0, 1), Vector3::ProjectOnPlane({1, 5, 1}, Vector3::up));
    // Only the part along the normal changes sign, so y goes from -1 to 1 and x stays.
    EXPECT_EQ(Vector3(1, 1, 0), Vector3::Reflect({1, -1, 0}, Vector3::up));
    // Slerp keeps the length of 2 on the way, giving about (1.41, 0, 1.41). A straight blend would
    // cut the corner at (1, 0, 1).
    EXPECT_TRUE(Vector3::Approximately(
        Vector3(0, 0, 2) * std::sqrt(0.5f) + Vector3(2, 0, 0) * std::sqrt(0.5f),
        Vector3::Slerp({0, 0, 2}, {2, 0, 0}, 0.5f)));
    EXPECT_EQ(Vector3(2, 4, 0), Vector3::Lerp({0, 0, 0}, {4, 8, 0}, 0.5f));
    EXPECT_EQ(Vector3(4, 8, 0), Vector3::Lerp({0, 0, 0}, {4, 8, 0}, 1.5f));
    EXPECT_EQ("(1, 2.5, -3)", Vector3(1, 2.5f, -3).ToString());
}

TEST(Color, ConvertsBetweenFloatsAndBytes) {
    // 0.5 * 255 is 127.5, and the tie rounds up to 128.
    EXPECT_EQ(Color32(255, 128, 0, 255), Color32(Color(1, 0.5f, 0, 1)));
    // Channels are clamped to 0 to 1 before scaling; otherwise 2 and -1 would not fit a byte.
    EXPECT_EQ(Color32(255, 0, 0, 0), Color32(Color(2, -1, 0, 0)));
    for (int byte : {0, 1, 127, 128, 254, 255}) {
        auto b = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(Color32(b, b, b, b), Color32(Color(Color32(b, b, b, b))));
    }
    // Rounds as std::lround does, also right beside every half step.
    for (int step = 0; step <= 255 * 2; ++step) {
        // Steps of 1/510 hit the whole byte values on even steps and the ties between two bytes on
        // odd ones. The floats directly below and above are tried too, where a slightly wrong
        // rounding would show.
        const float half = static_cast<float>(step) / (255.0f * 2.0f);
        for (const float c : {std::nextafter(half, 0.0f), half, std::nextafter(half, 1.0f)}) {
            // The float after 1 is already out of range, so the expected value is clamped in the
            // same way as the conversion does it.
            const auto expected =
                static_cast<std::uint8_t>(std::lround(std::min(c, 1.0f) * 255.0f));
            EXPECT_EQ(expected, Color32(Color(c, 0, 0, 0)).r) << c;
        }
    }
    // NaN fails ordinary comparisons and can slip through a clamp, and converting it to an integer
    // is undefined in C++. It has to come out as 0.
    EXPECT_EQ(Color32(0, 0, 0, 0), Color32(Color(std::nanf(""), 0, 0, 0)));
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1), Color::Lerp(Color::black, Color::white, 0.5f));
    EXPECT_EQ(Color(0.5f, 0, 0, 0.5f), Color::red * Color(0.5f, 1, 1, 0.5f));
    float h, s, v;
    Color::RGBToHSV(Color(0.2f, 0.4f, 0.8f, 1), h, s, v);
    Color back = Color::HSVToRGB(h, s, v);
    EXPECT_NEAR(0.2f, back.r, 1e-5f);
    EXPECT_NEAR(0.4f, back.g, 1e-5f);
    EXPECT_NEAR(0.8f, back.b, 1e-5f);
    EXPECT_NEAR(0.5f, Color(0.5f, 0.5f, 0.5f).linear().gamma().r, 1e-5f);
    EXPECT_EQ("RGBA(1, 0, 0, 1)", Color::red.ToString());
}

TEST(Rect, EdgesContainsAndOverlaps) {
    Rect r(10, 20, 30, 40);
    EXPECT_EQ(40, r.xMax());
    EXPECT_EQ(Vector2(25, 40), r.center());
    EXPECT_TRUE(r.Contains({10, 20}));
    // The lower edges belong to the rectangle and the upper ones do not: x = 10 is inside, x = 40
    // is outside.
    EXPECT_FALSE(r.Contains({40, 30}));
    EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
    // Sharing only the edge at x = 40 is not an overlap.
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));
    // A negative size still has its minimum at the lower corner.
    Rect flipped(40, 60, -30, -40);
    // 40 + -30 = 10, so the flipped rectangle covers the same area as r.
    EXPECT_EQ(10, flipped.xMin());
    EXPECT_TRUE(flipped.Contains({15, 25}));
    // Moves the left edge and keeps the right one at 40, so the width grows from 30 to 40.
    r.SetXMin(0);
    EXPECT_EQ(Rect(0, 20, 40, 40), r);
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
    EXPECT_EQ(Vector2(0.5f, 0.25f), Rect::PointToNormalized(Rect(0, 0, 2, 4), {1, 1}));
}

TEST(Bounds, EncapsulateIntersectAndRays) {
    Bounds b(Vector3::zero, Vector3(2, 2, 2));
    EXPECT_EQ(Vector3(-1, -1, -1), b.min());
    // The second argument of Bounds is the full size, so the box reached from -1 to 1. Taking in x
    // = 3 stretches that axis to -1 to 3 and moves the centre to 1.
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(Vector3(3, 1, 1), b.max());
    EXPECT_EQ(Vector3(1, 0, 0), b.center);
    EXPECT_TRUE(b.Contains({3, 1, 1}));
    // The other box starts at 4 - 1 = 3, right on the face of this one. Touching counts as
    // intersecting here, unlike for Rect.
    EXPECT_TRUE(b.Intersects(Bounds({4, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(b.Intersects(Bounds({5, 0, 0}, {1, 1, 1})));
    EXPECT_EQ(Vector3(3, 1, 0), b.ClosestPoint({7, 5, 0}));

    float distance = -1;
    EXPECT_TRUE(b.IntersectRay(Ray({1, 0, -10}, Vector3::forward), distance));
    EXPECT_FLOAT_EQ(9, distance);
    // A ray that starts inside the box hits at distance 0, whatever its direction.
    EXPECT_TRUE(b.IntersectRay(Ray({1, 0, 0}, Vector3::back), distance));
    EXPECT_FLOAT_EQ(0, distance);
    EXPECT_FALSE(b.IntersectRay(Ray({1, 0, -10}, Vector3::back)));
    EXPECT_FALSE(b.IntersectRay(Ray({1, 5, -10}, Vector3::forward)));

    // Where a ray from above meets the ground.
    Plane ground(Vector3::up, Vector3::zero);
    float enter = 0;
    Ray ray({0, 10, 0}, {1, -1, 0});
    ASSERT_TRUE(ground.Raycast(ray, enter));
    EXPECT_TRUE(Vector3::Approximately(Vector3(10, 0, 0), ray.GetPoint(enter), 1e-4f));
    // A ray that points away from the plane and one that runs parallel to it both count as a miss.
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, Vector3::up), enter));
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, Vector3::right), enter));
}

TEST(Random, SameSeedSameSequenceAndValuesStayInRange) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        std::uint32_t x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        // One difference in a hundred draws is enough, since single draws from different seeds may
        // coincide.
        differs = differs || x != c.NextUInt();
    }
    EXPECT_TRUE(differs);
    // The state is taken before the draw, so restoring it has to produce the same value again.
    Random::State saved = a.state();
    float next = a.value();
    a.SetState(saved);
    EXPECT_EQ(next, a.value());

    Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The upper end is exclusive for integers, leaving -2 to 2. The float form below may
        // return its upper end.
        int n = r.Range(-2, 3);
        ASSERT_GE(n, -2);
        ASSERT_LT(n, 3);
        seen.insert(n);
        float f = r.Range(5.0f, 6.0f);
        ASSERT_GE(f, 5.0f);
        ASSERT_LE(f, 6.0f);
        ASSERT_LE(r.insideUnitSphere().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(1.0f, r.onUnitSphere().magnitude(), 1e-5f);
        Quaternion q = r.rotation();
        ASSERT_NEAR(1.0f, std::sqrt(Quaternion::Dot(q, q)), 1e-5f);
    }
    // Each of the five values must have turned up, which shows that both ends can be reached.
    EXPECT_EQ(5u, seen.size());
    EXPECT_EQ(7, r.Range(7, 7));
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(7, r.Range(7, 3));
    // The whole int range does not overflow.
    int wide = r.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // The width of this range is 2^32 - 1, more than a signed int can hold. The upper end is still
    // exclusive.
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace orv::engine
