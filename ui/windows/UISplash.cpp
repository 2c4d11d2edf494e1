/*
 * Runs each window's callback after a wait and closes the window one frame later. The waits hold
 * the window's name and not a pointer, so they stay valid if the window goes away earlier; Close
 * ignores a name that is no longer registered.
 */
#include "ui/windows/UISplash.h"

#include "core/waits/OrvCo.h"
#include "ui/windows/UIManager.h"

namespace orv {
namespace {

// After the first wait the callback runs; after the second the window closes.
void RunThenClose(std::function<void()> first, const char* waitName, const char* closeName,
                  const std::string& windowName) {
    auto afterFirst = [callback = std::move(first), closeName, windowName] {
        if (callback) {
            callback();
        }
        // Started only after the callback has run, so the window is still registered during the
        // callback.
        OrvCo::WaitForFrame(
            1, [windowName] { UIManager::Close(windowName); }, closeName);
    };
    OrvCo::WaitForFrame(1, std::move(afterFirst), waitName);
}

}  // namespace

void UISplash::Init(std::function<void()> callback) {
    RunThenClose(std::move(callback), "__ORV_SPLASH__", "__ORV_SPLASH_CLOSE__", UIName);
}

void UIKoInform::Init(std::function<void()> callback) {
    const std::string name = UIName;
    OrvCo::WaitForTime(
        3.0f,
        [callback = std::move(callback), name] {
            if (callback) {
                callback();
            }
            OrvCo::WaitForFrame(
                1, [name] { UIManager::Close(name); }, "__ORV_KO_INFORM_CLOSE__");
        },
        "__ORV_KO_INFORM__");
}

}  // namespace orv
