#pragma once
// What one load callback received, for tests of loads with callbacks.

#include <memory>

#include "res/ResManagerTypes.h"
#include "res/loader/AbstractLoader.h"

namespace orv::test {

struct Received {
    int calls = 0;
    bool success = false;
    engine::Object* obj = nullptr;
    std::shared_ptr<AbstractLoader> loader;

    LoadDelegate Callback() {
        return [this](bool s, engine::Object* o, const std::shared_ptr<AbstractLoader>& l) {
            ++calls;
            success = s;
            obj = o;
            loader = l;
        };
    }
};

}  // namespace orv::test
