#pragma once
// The app's current activity on the native side: methods called by name with
// a fixed list of arguments, each answering one value (or none).
//
//   int height = activity.Call<int>("getKeyboardHeight");
//   activity.Call("accountLogin", email, NativeSecret{password});
//
// Main thread only. An activity that does not know a method answers no
// value, which reads as the result type's default.

#include <string>
#include <utility>
#include <vector>

#include "engine/native/NativeValue.h"

namespace orv::engine {

class NativeActivity {
public:
    virtual ~NativeActivity() = default;

    virtual NativeValue Invoke(const std::string& method, const std::vector<NativeValue>& args) = 0;

    template <class R = void, class... Args>
    R Call(const std::string& method, Args&&... args) {
        NativeValue result = Invoke(method, {ToNativeValue(std::forward<Args>(args))...});
        if constexpr (!std::is_void_v<R>) {
            return NativeValueAs<R>(result, method);
        }
    }
};

}  // namespace orv::engine
