/*
 * Draws two triangles with the render device straight into a small target, without a view or draw
 * list, and checks the pixels read back, also past the target's edge.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RenderDevice.h"

namespace orv::engine {
namespace {

TEST(DeviceTest, DrawsATriangleIntoATargetAndReadsItBack) {
    RenderDevice& device = RenderDevice::Get();
    auto target = device.CreateTarget(64, 64, 0);
    device.BeginPass(*target, {0, 0, 64, 64});
    const Color blue{0, 0, 1, 1};
    device.Clear(&blue, false);
    // Covers the left half of clip space.
    const DrawVertex vertices[] = {{{-1, -1, 0}, {0, 0}, {255, 0, 0, 255}},
                                   {{0, -1, 0}, {1, 0}, {255, 0, 0, 255}},
                                   {{0, 1, 0}, {1, 1}, {255, 0, 0, 255}},
                                   {{-1, 1, 0}, {0, 1}, {255, 0, 0, 255}}};
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    DeviceDraw draw;
    draw.program = DeviceProgram::VertexColor;
    draw.vertices = vertices;
    draw.indices = indices;
    device.Draw(draw);
    std::vector<Color32> pixels(64 * 64);
    device.ReadPixels(*target, {0, 0, 64, 64}, pixels.data());
    // Column 10 lies at about -0.67 in clip space, inside the quad; column 50 lies at about 0.58,
    // where only the clear colour is.
    EXPECT_EQ(pixels[10 * 64 + 10], Color32(255, 0, 0, 255));
    EXPECT_EQ(pixels[10 * 64 + 50], Color32(0, 0, 255, 255));
    // Outside the target reads clear.
    Color32 outside[4];
    // The 2x2 block starts on the last column and row, so only its first pixel is in the target;
    // the fourth would be (64, 64).
    device.ReadPixels(*target, {63, 63, 2, 2}, outside);
    EXPECT_EQ(outside[0], Color32(0, 0, 255, 255));
    EXPECT_EQ(outside[3], Color32());
}

}  // namespace
}  // namespace orv::engine
