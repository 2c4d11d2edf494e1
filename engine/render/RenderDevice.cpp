#include "engine/render/RenderDevice.h"

#include "engine/Screen.h"
#include "engine/render/gl/GlDevice.h"

namespace orv::engine {

namespace {
// Lives for the process: GPU objects freed by static destructors at exit
// would otherwise outlive the driver's own teardown.
RenderDevice*& Device() {
    static RenderDevice* device = nullptr;
    return device;
}
}  // namespace

RenderDevice& RenderDevice::Get() {
    RenderDevice*& device = Device();
    if (!device) {
        device = gl::CreateHeadlessDevice().release();
    }
    return *device;
}

bool RenderDevice::Started() {
    return Device() != nullptr;
}

void RenderDevice::UseWindow(std::shared_ptr<WindowPresenter> window) {
    RenderDevice*& device = Device();
    // The headless context lets go of the thread on its way out, so the
    // window's context is made current again after it.
    delete device;
    device = nullptr;
    window->MakeCurrent();
    device = gl::CreateWindowDevice(std::move(window)).release();
}

DeviceTarget& ScreenTarget() {
    return RenderDevice::Get().Screen(Screen::width, Screen::height);
}

}  // namespace orv::engine
