#pragma once
// The splash: runs its callback one frame after it shows, and closes one
// frame after that.

#include <functional>

#include "ui/windows/UIBase.h"

namespace orv {

class UISplash : public UIBase {
    ORV_TYPE(UISplash, UIBase)
public:
    void Init(std::function<void()> callback);
};

// The Korean information notice: the callback after 3 seconds, closed a
// frame later.
class UIKoInform : public UIBase {
    ORV_TYPE(UIKoInform, UIBase)
public:
    void Init(std::function<void()> callback);
};

}  // namespace orv
