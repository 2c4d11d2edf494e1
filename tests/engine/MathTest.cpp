/*
 * Pins down the conventions of the vector, quaternion and matrix types: handedness, the sense and
 * order of Euler angles, which factor of a product acts first, and what degenerate input gives.
 * The tests turn or move a known vector and compare it with a value worked out by hand, or convert
 * a value and convert it back. Near and SameRotation compare with a tolerance and put both values
 * in the failure text, while EXPECT_EQ relies on the types' own equality.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace orv::engine {
namespace {

::testing::AssertionResult Near(const Vector3& expected, const Vector3& actual,
                                float tolerance = 1e-4f) {
    if (Vector3::Approximately(expected, actual, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected " << expected.ToString() << ", got " << actual.ToString();
}

::testing::AssertionResult SameRotation(const Quaternion& expected, const Quaternion& actual) {
    if (Quaternion::Approximately(expected, actual, 0.05f)) {
        return ::testing::AssertionSuccess();
    }
    // The angle goes into the message because the components alone do not show how far apart two
    // rotations are.
    return ::testing::AssertionFailure()
           << "expected " << expected.ToString() << ", got " << actual.ToString() << " ("
           << Quaternion::Angle(expected, actual) << " degrees apart)";
}

TEST(MathConventions, SpaceIsLeftHandedWithYUpAndZForward) {
    EXPECT_EQ(Vector3(0, 0, -1), Vector3::back);
    // With up (0, 1, 0) and forward (0, 0, 1) the x component of the product is 1 * 1 - 0 * 0 = 1,
    // which is right. Swapping the two arguments would give left.
    EXPECT_EQ(Vector3::right, Vector3::Cross(Vector3::up, Vector3::forward));
    EXPECT_EQ(Vector3::up, Vector3::Cross(Vector3::forward, Vector3::right));
}

TEST(MathConventions, EachEulerAngleTurnsTheWayTheEngineExpects) {
    // A positive pitch tilts forward down; a positive yaw turns it right; a
    // positive roll turns right into up.
    EXPECT_TRUE(Near(Vector3::down, Quaternion::Euler(90, 0, 0) * Vector3::forward));
    // At 30 degrees forward becomes about (0, -0.5, 0.87). Checking both signs catches a turn the
    // wrong way as well as one that goes past the vertical.
    Vector3 tilted = Quaternion::Euler(30, 0, 0) * Vector3::forward;
    EXPECT_LT(tilted.y, 0.0f);
    EXPECT_GT(tilted.z, 0.0f);
    EXPECT_TRUE(Near(Vector3::right, Quaternion::Euler(0, 90, 0) * Vector3::forward));
    EXPECT_TRUE(Near(Vector3::up, Quaternion::Euler(0, 0, 90) * Vector3::right));
}

TEST(MathConventions, EulerComposesZThenXThenY) {
    // Z first turns up into left; Y then turns left into forward. Any other
    // order ends elsewhere.
    EXPECT_TRUE(Near(Vector3::forward, Quaternion::Euler(0, 90, 90) * Vector3::up));
    float x = 25, y = -70, z = 140;
    // The rightmost factor acts on a vector first, so the product is written y, x, z while the
    // turns happen z, x, y.
    Quaternion composed = Quaternion::AngleAxis(y, Vector3::up) *
                          Quaternion::AngleAxis(x, Vector3::right) *
                          Quaternion::AngleAxis(z, Vector3::forward);
    EXPECT_TRUE(SameRotation(composed, Quaternion::Euler(x, y, z)));
}

TEST(MathConventions, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Angles come back shifted by whole turns, so -10 reads as 350 and 400 as 40. The pitches stay
    // between -89 and 45, because past 90 a second set of angles describes the same rotation and
    // the input need not come back as written.
    Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 400, 0}, {0, 40, 0}},
        {{45, 180, 270}, {45, 180, 270}},
        {{-89, 359.5f, 1}, {271, 359.5f, 1}},
    };
    for (auto& c : cases) {
        // Neighbouring floats near 350 are about 3e-5 apart, so the default tolerance of 1e-4
        // would leave room for only about three steps of rounding.
        Vector3 read = Quaternion::Euler(c.in).eulerAngles();
        EXPECT_TRUE(Near(c.out, read, 2e-3f)) << "for " << c.in.ToString();
    }
}

TEST(MathConventions, AnyRotationSurvivesAnEulerRoundTrip) {
    // The fixed seed repeats the same sequence on the next run, so a failing sample can be found
    // again.
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    for (int i = 0; i < 500; ++i) {
        // A braced list is evaluated from left to right, so the four draws land in the components
        // in a fixed order.
        Quaternion q = Quaternion::Normalize({component(generator), component(generator),
                                              component(generator), component(generator)});
        Vector3 angles = q.eulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(angles[axis], 0.0f);
            EXPECT_LT(angles[axis], 360.0f);
        }
        // Compares rotations and not angles, since different angles can describe one rotation.
        // ASSERT stops at the first bad sample instead of reporting up to 500.
        ASSERT_TRUE(SameRotation(q, Quaternion::Euler(angles)));
    }
    // Pitch at the poles, where yaw and roll share an axis.
    for (Vector3 gimbal :
         {Vector3(90, 30, 20), Vector3(-90, 30, 20), Vector3(270, 10, 0), Vector3(89.9f, 30, 20),
          Vector3(89.99f, 30, 20), Vector3(-89.97f, 10, 50)}) {
        // At a pitch of 90 only yaw minus roll matters: (90, 30, 20) and (90, 10, 0) are the same
        // turn. The angles read back may therefore differ from the ones put in, and only the
        // rotations are compared.
        Quaternion q = Quaternion::Euler(gimbal);
        EXPECT_TRUE(SameRotation(q, Quaternion::Euler(q.eulerAngles())));
    }
}

TEST(Quaternion, ComponentsAreWrittenOneByOneAndNeverRenormalised) {
    Quaternion q;
    EXPECT_EQ(Quaternion::identity, q);
    // Setting x and w to 1 gives a squared length of 2, and it has to stay that way until a caller
    // normalises.
    q.x = 1;
    q.w = 1;
    EXPECT_EQ(1.0f, q.x);
    EXPECT_EQ(1.0f, q.w);
    q[2] = 3;
    EXPECT_EQ(Quaternion(1, 0, 3, 1), q);
    // The product itself is not checked. The line shows that using q as a rotation does not
    // normalise it in place.
    Vector3 unused = q * Vector3::forward;
    (void)unused;
    EXPECT_EQ(Quaternion(1, 0, 3, 1), q);
    // Normalised, (1, 0, 0, 1) is about (0.707, 0, 0, 0.707), the sine and cosine of 45 degrees,
    // which is half of the 90 degree turn about right.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, Vector3::right),
                             Quaternion::Normalize(Quaternion(1, 0, 0, 1))));
}

TEST(Quaternion, LookRotationFacesTheDirectionWithUpInItsPlane) {
    Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, -2, 3}, {-4, 1, -0.5f}};
    for (Vector3 d : directions) {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_TRUE(Near(d.normalized(), q * Vector3::forward)) << d.ToString();
        Vector3 right = q * Vector3::right;
        EXPECT_NEAR(0.0f, right.y, 1e-5f) << "right stays level for " << d.ToString();
        // A level right vector would also fit a view hanging upside down; the positive y of up
        // rules that out.
        EXPECT_GT((q * Vector3::up).y, 0.0f);
    }
    EXPECT_TRUE(
        Near(Vector3(0, 180, 0), Quaternion::LookRotation(Vector3::back).eulerAngles(), 1e-3f));
    // A zero direction faces nowhere, so the answer is the identity and not a quaternion of NaNs.
    EXPECT_EQ(Quaternion::identity, Quaternion::LookRotation(Vector3::zero));
    // Looking straight up still faces up.
    EXPECT_TRUE(Near(Vector3::up, Quaternion::LookRotation(Vector3::up) * Vector3::forward));
}

TEST(Quaternion, AngleAxisInverseAndAngleAgree) {
    Quaternion q = Quaternion::AngleAxis(73, Vector3(1, 2, -1));
    float angle = 0;
    Vector3 axis;
    // The angle and axis come back through the two reference arguments. The axis went in with
    // length sqrt(6) and comes out with length 1.
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(73.0f, angle, 1e-3f);
    EXPECT_TRUE(Near(Vector3(1, 2, -1).normalized(), axis));
    EXPECT_TRUE(SameRotation(Quaternion::identity, Quaternion::Inverse(q) * q));
    EXPECT_NEAR(73.0f, Quaternion::Angle(Quaternion::identity, q), 1e-3f);
    // q and -q are one rotation.
    EXPECT_NEAR(0.0f, Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 1e-3f);
    // There is nothing to turn about, so the 30 degrees are ignored.
    EXPECT_EQ(Quaternion::identity, Quaternion::AngleAxis(30, Vector3::zero));
}

TEST(Quaternion, InterpolationTakesTheShorterArcAndClamps) {
    Quaternion from = Quaternion::identity;
    Quaternion to = Quaternion::Euler(0, 90, 0);
    // The same rotation as the target, but its dot product with the identity is about -0.707.
    // Blending towards it without flipping the sign would take the 270 degree way round instead of
    // the 90 degree one.
    Quaternion negated(-to.x, -to.y, -to.z, -to.w);
    for (const Quaternion& target : {to, negated}) {
        EXPECT_TRUE(
            SameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Slerp(from, target, 0.5f)));
        // Halfway along, a normalised blend of components meets the arc by symmetry, so Lerp can
        // be held to the same 45 degrees as Slerp. At other fractions the two may differ slightly.
        EXPECT_TRUE(
            SameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Lerp(from, target, 0.5f)));
    }
    EXPECT_TRUE(SameRotation(to, Quaternion::Slerp(from, to, 2.0f)));
    // A factor of 2 carries the 90 degree arc on to 180, where the clamped Slerp above stays at
    // the target.
    EXPECT_TRUE(
        SameRotation(Quaternion::Euler(0, 180, 0), Quaternion::SlerpUnclamped(from, to, 2.0f)));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(0, 30, 0), Quaternion::RotateTowards(from, to, 30)));
    EXPECT_TRUE(SameRotation(to, Quaternion::RotateTowards(from, to, 500)));
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::forward, Vector3::right), to));
    // The cross product of opposite vectors is zero, so many axes would do. Only the place where
    // forward lands is checked, not the quaternion.
    EXPECT_TRUE(Near(Vector3::back, Quaternion::FromToRotation(Vector3::forward, Vector3::back) *
                                        Vector3::forward));
}

TEST(Matrix4x4, ActsOnColumnVectorsAndAppliesTheRightFactorFirst) {
    Matrix4x4 move = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(Vector4(1, 2, 3, 1), move * Vector4(0, 0, 0, 1));
    // The arguments are row, then column. The translation sits in column 3, so row 2 holds its z.
    EXPECT_EQ(3.0f, move(2, 3));
    EXPECT_EQ(Vector4(1, 2, 3, 1), move.GetColumn(3));
    Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // Turn first, then move: forward becomes right, then shifts.
    EXPECT_TRUE(Near(Vector3(2, 2, 3), (move * turn).MultiplyPoint(Vector3::forward)));
    // Moved first, (0, 0, 1) becomes (1, 2, 4); the yaw of 90 then takes (x, y, z) to (z, y, -x),
    // which gives (4, 2, -1).
    EXPECT_TRUE(Near(Vector3(4, 2, -1), (turn * move).MultiplyPoint(Vector3::forward)));
    // MultiplyVector treats its argument as a direction, so the translation has no effect.
    EXPECT_TRUE(Near(Vector3::right, (move * turn).MultiplyVector(Vector3::forward)));
}

TEST(Matrix4x4, TrsDecomposesAndInverts) {
    Vector3 position(4, -1, 2);
    Quaternion rotation = Quaternion::Euler(20, 130, -40);
    Vector3 scale(2, 0.5f, 3);
    Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
    Vector3 p(1, 1, 1);
    // Spells out the order inside TRS: scale first, then rotate, then move.
    EXPECT_TRUE(Near(position + rotation * Vector3::Scale(scale, p), m.MultiplyPoint3x4(p)));
    EXPECT_TRUE(Near(position, m.GetPosition()));
    EXPECT_TRUE(SameRotation(rotation, m.rotation()));
    EXPECT_TRUE(Near(scale, m.lossyScale()));
    Matrix4x4 product = m.inverse() * m;
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(Matrix4x4::identity[i], product[i], 1e-5f);
    }
    // A scale of 0 on y makes the determinant 0, so no inverse exists and the zero matrix is
    // returned in its place.
    EXPECT_EQ(Matrix4x4::zero, Matrix4x4::Scale({1, 0, 1}).inverse());
}

TEST(Matrix4x4, PerspectiveMapsTheNearAndFarPlanesToTheClipDepthRange) {
    Matrix4x4 projection = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    // View space looks along negative z, so the near plane at distance 0.3 lies at z = -0.3. After
    // the division by w, depth runs from -1 at the near plane to 1 at the far one.
    EXPECT_NEAR(-1.0f, projection.MultiplyPoint({0, 0, -0.3f}).z, 1e-4f);
    EXPECT_NEAR(1.0f, projection.MultiplyPoint({0, 0, -1000}).z, 1e-4f);
    // The top edge of the view at 60 degrees.
    float top = std::tan(30 * Mathf::Deg2Rad) * 10;
    // The 60 degrees span the whole vertical view, so half of it, 30 degrees, reaches about 5.77
    // at distance 10 and has to land on y = 1.
    EXPECT_NEAR(1.0f, projection.MultiplyPoint({0, top, -10}).y, 1e-4f);
    Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10);
    // The point is the right, bottom corner of the near plane, so x maps to 1 and both y and z map
    // to -1.
    EXPECT_TRUE(Near(Vector3(1, -1, -1), ortho.MultiplyPoint({2, -1, -0.1f})));
}

}  // namespace
}  // namespace orv::engine
