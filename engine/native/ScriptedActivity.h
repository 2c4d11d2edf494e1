#pragma once
// An activity for tests: records every call (secrets masked), answers with
// programmed results, and sends answers as the native side would.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/native/RecordingActivity.h"

namespace orv::engine {

class ScriptedActivity : public RecordingActivity {
public:
    using Handler = std::function<NativeValue(const std::vector<NativeValue>& args)>;

    // Every later call of the method answers result.
    void SetResult(const std::string& method, NativeValue result);
    // Every later call of the method answers what handler returns; it sees
    // the arguments in the clear.
    void SetHandler(const std::string& method, Handler handler);

    // Delivered to the scene object at the start of the next frame.
    void SendAnswer(const std::string& objectName, const std::string& entryPoint,
                    const std::string& text);

protected:
    NativeValue Answer(const std::string& method, const std::vector<NativeValue>& args) override;

private:
    std::map<std::string, Handler, std::less<>> _handlers;
};

}  // namespace orv::engine
