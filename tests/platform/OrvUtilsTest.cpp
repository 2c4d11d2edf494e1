/*
 * Tests a set of independent helpers: text encoding and digests, time stamps, interpolation and
 * geometry, mesh building, device queries, and searches in the object tree. Most are plain calls
 * with worked values. The device test changes static screen and service settings and resets them
 * before it ends. The last test builds a small object tree and reuses it for paths, searches,
 * event records, light colours and reparenting, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/app/ScriptHost.h"
#include "engine/Screen.h"
#include "engine/native/DeviceServices.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "platform/OrvUtils.h"

namespace orv {

namespace {

using engine::SceneObject;
using engine::Vector3;

// Returns the new child so that calls can be nested to build a chain, as for Panel and BuyButton
// below.
SceneObject* Child(SceneObject* parent, const char* name) {
    SceneObject* child = SceneObject::Create(name);
    child->GetTransform()->SetParent(parent->GetTransform(), false);
    return child;
}

TEST(OrvUtils, EscapeDataStringEncodesUtf8BytesInAnyLength) {
    EXPECT_EQ("", OrvUtils::EscapeDataString(""));
    EXPECT_EQ("a-b.c_d~e%20%2F%3F%26%3D%2B", OrvUtils::EscapeDataString("a-b.c_d~e /?&=+"));
    // Two-, three- and four-byte characters, upper-case digits.
    EXPECT_EQ("%C3%A9%E4%BD%A0%F0%9F%98%80",
              OrvUtils::EscapeDataString("\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80"));

    // Past the 32765-character piece size: a character across the edge of a
    // piece comes out whole, and nothing is lost.
    std::string text(32764, 'a');
    text += "\xF0\x9F\x98\x80";
    text += std::string(40000, 'b');
    const std::string escaped = OrvUtils::EscapeDataString(text);
    // The letters stay one character each and the emoji's four bytes become 12. The slice from
    // 32763 covers the last "a", those 12 and the first "b", 14 in all.
    EXPECT_EQ(32764u + 12u + 40000u, escaped.size());
    EXPECT_EQ("a%F0%9F%98%80b", escaped.substr(32763, 14));
}

TEST(OrvUtils, DigestsTimeAndBytes) {
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", OrvUtils::GetMd5Hash(""));
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", OrvUtils::GetMd5Hash("abc"));
    const engine::Bytes abc{'a', 'b', 'c'};
    EXPECT_EQ(OrvUtils::GetMd5Hash("abc"), OrvUtils::CalcMD5(abc));

    using std::chrono::milliseconds;
    using std::chrono::system_clock;
    const system_clock::time_point epoch{};
    EXPECT_EQ("1000", OrvUtils::GetNowTicks(epoch + milliseconds(1000)));
    // Part of a millisecond is cut off, not rounded: 1999.999 gives 1999. TimeStamp below rounds
    // to whole seconds instead.
    EXPECT_EQ("1999", OrvUtils::GetNowTicks(epoch + std::chrono::microseconds(1999999)));
    EXPECT_EQ(2, OrvUtils::TimeStamp(epoch + milliseconds(2500)));  // halves to even
    EXPECT_EQ(4, OrvUtils::TimeStamp(epoch + milliseconds(3500)));
    EXPECT_EQ(3, OrvUtils::TimeStamp(epoch + milliseconds(2501)));
    // The second clock reading is slightly later and is cut to whole seconds while TimeStamp
    // rounds, so the two may differ by a second or so.
    const auto now = OrvUtils::TimeStamp();
    EXPECT_NEAR(static_cast<double>(now),
                static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                        system_clock::now().time_since_epoch())
                                        .count()),
                2.0);

    // One question mark per character outside ASCII, ill-formed bytes included.
    EXPECT_EQ((engine::Bytes{'a', '?', 'b', '?', '?', 'c'}),
              OrvUtils::Str2Byte("a\xC3\xA9"
                                 "b\xF0\x9F\x98\x80\xFF"
                                 "c"));
}

TEST(OrvUtils, InterpolationAndTheGroundPoint) {
    // The value 15 on the range 0 to 10 maps to 1.5 on 0 to 1. The last argument decides whether
    // that is held at 1 or passed through.
    EXPECT_FLOAT_EQ(1.0f, OrvUtils::LinearInterpokation(0, 10, 0, 1, 15, true));
    EXPECT_FLOAT_EQ(1.5f, OrvUtils::LinearInterpokation(0, 10, 0, 1, 15, false));
    EXPECT_FLOAT_EQ(0.0f, OrvUtils::LinearInterpokation(0, 10, 0, 1, -5, true));
    EXPECT_FLOAT_EQ(0.25f, OrvUtils::LinearInterpokation(0, 10, 0, 1, 2.5f, true));
    // A falling range clamps the other way round.
    EXPECT_FLOAT_EQ(0.0f, OrvUtils::LinearInterpokation(10, 0, 0, 1, 15, true));
    // On the range 10 to 0, the value -5 lies beyond the end and maps to 1.5, so it is held at 1.
    EXPECT_FLOAT_EQ(1.0f, OrvUtils::LinearInterpokation(10, 0, 0, 1, -5, true));

    // Starting from (0, 4, 1) along (1, -2, 3), height 0 is reached after 2 steps, which gives (2,
    // 0, 7).
    const Vector3 ground = OrvUtils::Tracing(Vector3(1, -2, 3), Vector3(0, 4, 1));
    EXPECT_FLOAT_EQ(2.0f, ground.x);
    EXPECT_FLOAT_EQ(0.0f, ground.y);
    EXPECT_FLOAT_EQ(7.0f, ground.z);
    // A direction this close to level would need a division by almost zero and give a point
    // extremely far away, so zero is returned instead.
    const Vector3 level = OrvUtils::Tracing(Vector3(1, 0.0000001f, 0), Vector3(5, 4, 5));
    EXPECT_EQ(0.0f, level.x);
    EXPECT_EQ(0.0f, level.z);
}

TEST(OrvUtils, CreatePlaneLaysAQuadOnTheGround) {
    auto mesh = OrvUtils::CreatePlane(4, 2, 0.5f, 0, engine::Rect(0.1f, 0.2f, 0.5f, 0.25f),
                                      engine::Color(1, 0, 0, 1));
    EXPECT_EQ("Mesh", mesh->Name());
    ASSERT_EQ(4u, mesh->vertices.size());
    EXPECT_EQ(Vector3(-4, 0, -1), mesh->vertices[0]);
    EXPECT_EQ(Vector3(-4, 0, 1), mesh->vertices[1]);
    EXPECT_EQ(Vector3(0, 0, 1), mesh->vertices[2]);
    EXPECT_EQ(Vector3(0, 0, -1), mesh->vertices[3]);
    // The corner coordinates are the rectangle's origin plus its size: 0.2 + 0.25 = 0.45 at the
    // top, and 0.1 + 0.5 = 0.6 at the right.
    EXPECT_FLOAT_EQ(0.45f, mesh->uv[1].y);
    EXPECT_FLOAT_EQ(0.6f, mesh->uv[2].x);
    // Both triangles share the diagonal from corner 0 to corner 2, so four vertices are enough.
    // Their order sets which side of the quad faces outward.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 2, 3}), mesh->triangles);
    EXPECT_EQ(4u, mesh->colors.size());
}

TEST(OrvUtils, DeviceQueries) {
    engine::Screen::SetResolution(1920, 1080, true);
    // The diagonal of 1920 by 1080 is about 2203 pixels; divided by the density it gives the size
    // in inches that decides the answer.
    engine::Screen::dpi = 320;  // 6.9 inches
    EXPECT_FALSE(OrvUtils::IsPad());
    engine::Screen::dpi = 264;  // 8.3 inches
    EXPECT_TRUE(OrvUtils::IsPad());
    // Dividing by a density of 0 would give an infinite size and make every such device a pad, so
    // this case has to be handled apart.
    engine::Screen::dpi = 0;  // unknown density
    EXPECT_FALSE(OrvUtils::IsPad());
    engine::Screen::Reset();

    using engine::NetworkReachability;
    const std::pair<NetworkReachability, int> cases[] = {
        {NetworkReachability::NotReachable, 0},
        {NetworkReachability::ReachableViaLocalAreaNetwork, 1},
        {NetworkReachability::ReachableViaCarrierDataNetwork, 2},
    };
    for (const auto& [reachability, status] : cases) {
        engine::DeviceServices::internetReachability = reachability;
        EXPECT_EQ(status, OrvUtils::GetNetworkStatus());
    }
    OrvUtils::Vibrate();
    EXPECT_EQ(1, engine::DeviceServices::VibrationCount());
    engine::DeviceServices::Reset();
    EXPECT_NE(OrvUtils::Is32Bit(), OrvUtils::Is64Bit());
}

// Stores each global call as one vector with the function name first, followed by its arguments.
// Turning live off imitates a host whose script state is gone.
struct RecordingHost : IScriptHost {
    bool live = true;
    std::vector<std::vector<std::string>> calls;
    bool HasLiveState() const override { return live; }
    void RunChunk(const std::string&, const std::string&) override {}
    void CallGlobal(const std::string& name, const std::vector<std::string>& args) override {
        calls.push_back(args);
        calls.back().insert(calls.back().begin(), name);
    }
    std::string Traceback() override { return {}; }
};

TEST(OrvUtils, ObjectPathsAndSearches) {
    engine::Player player;
    SceneObject* root = SceneObject::Create("UIRoot");
    SceneObject* layer = Child(root, "WindowLayer_Top");
    SceneObject* window = Child(layer, "Shop");
    SceneObject* button = Child(Child(window, "Panel"), "BuyButton");
    // Paths run from the object up to its ancestors and stop before the window layer, so neither
    // WindowLayer_Top nor UIRoot appears.
    EXPECT_EQ("BuyButton/Panel/Shop", OrvUtils::GetFullPath(button));
    EXPECT_EQ("UIRoot", OrvUtils::GetFullPath(root));
    EXPECT_EQ("", OrvUtils::GetFullPath(nullptr));

    // At most ten ancestors.
    SceneObject* deep = SceneObject::Create("a0");
    for (int i = 1; i <= 12; ++i) {
        deep = Child(deep, ("a" + std::to_string(i)).c_str());
    }
    // The object itself plus ten ancestors makes eleven names, so a1 and a0 are left out.
    EXPECT_EQ("a12/a11/a10/a9/a8/a7/a6/a5/a4/a3/a2", OrvUtils::GetFullPath(deep));

    EXPECT_EQ(window, OrvUtils::FindChild(layer, "Shop"));
    // FindChild looks at direct children only, and Shop is a grandchild of the root. FindDeepChild
    // below searches all levels and also accepts a path.
    EXPECT_EQ(nullptr, OrvUtils::FindChild(root, "Shop"));
    EXPECT_EQ(button->GetTransform(), OrvUtils::FindDeepChild(root->GetTransform(), "BuyButton"));
    EXPECT_EQ(button->GetTransform(),
              OrvUtils::FindDeepChild(layer->GetTransform(), "Shop/Panel/BuyButton"));
    EXPECT_EQ(nullptr, OrvUtils::FindDeepChild(root->GetTransform(), "Missing"));

    RecordingHost host;
    ScriptHost::Set(&host);
    OrvUtils::BigDataRecord(button, "click", "buy", "7");
    // Neither a null object nor a host without live state leads to a script call, so just the
    // first of the three records arrives.
    OrvUtils::BigDataRecord(nullptr, "click", "buy", "7");
    host.live = false;
    OrvUtils::BigDataRecord(button, "click", "buy", "7");
    // The host is a local object registered by pointer, so it is cleared before it goes out of
    // scope.
    ScriptHost::Clear(&host);
    ASSERT_EQ(1u, host.calls.size());
    EXPECT_EQ((std::vector<std::string>{"__G__BIGDATA_RECORD__", "BuyButton/Panel/Shop", "click",
                                        "buy", "7"}),
              host.calls[0]);

    auto* light = button->AddComponent<engine::Light>();
    OrvUtils::SetLightColor(button, 0.5f, 0.25f, 1.0f, 1.0f);
    // The root has no light and the next call has no object. Both are ignored, and the button's
    // colour must remain as set.
    OrvUtils::SetLightColor(root, 0.0f, 0.0f, 0.0f, 0.0f);
    OrvUtils::SetLightColor(nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(engine::Color(0.5f, 0.25f, 1.0f, 1.0f), light->color);

    OrvUtils::SetTransformParent(button->GetTransform(), root->GetTransform());
    EXPECT_EQ(root->GetTransform(), button->GetTransform()->Parent());
    EXPECT_EQ(Vector3(1, 1, 1), button->GetTransform()->LocalScale());
}

}  // namespace

}  // namespace orv
