#pragma once
// Small skeletons in the JSON source form, shared by the runtime's tests.

#include <memory>
#include <string>

#include "skeleton/SkeletonJson.h"

namespace orv::skeleton::test {

// Two bones: "root" at (10, 0) and "arm" 20 along it, a 4x2 quad on "arm".
// "swing" (1 s): root turns 0 -> 90 linearly; arm steps 5 along at 0.5 s and
// turns 0 -> 60 on the Bézier (1/3, 0, 2/3, 0), whose value is t cubed.
// "beat" (1 s, loops in tests): events "hit" at 0.25 and "step" at 0.75.
// "held0" and "held90": root held at 0 and at 90 degrees.
inline constexpr const char* kTwoBones = R"({
  "name": "two",
  "bones": [
    {"name": "root", "x": 10},
    {"name": "arm", "parent": "root", "x": 20, "length": 8}
  ],
  "slots": [
    {"name": "hand", "bone": "arm", "attachment": "quad"},
    {"name": "body", "bone": "root", "color": "ff000080"}
  ],
  "events": [
    {"name": "hit", "int": 3, "float": 0.5, "string": "pow"},
    {"name": "step"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "hand": {"quad": {"type": "region", "width": 4, "height": 2}},
      "body": {"mesh": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1],
                        "weights": [[["root", 0, 0, 1]], [["root", 2, 0, 0.5], ["arm", 2, 0, 0.5]],
                                    [["arm", 0, 2, 1]]],
                        "triangles": [0, 1, 2], "hull": 3, "edges": [0, 1, 1, 2, 2, 0],
                        "width": 10, "height": 10}}
    }}
  ],
  "animations": {
    "swing": {
      "bones": {
        "root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]},
        "arm": {
          "translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 0.5, "x": 5, "y": 0}],
          "rotate": [{"time": 0, "angle": 0, "curve": [0.3333333, 0, 0.6666667, 0]}, {"time": 1, "angle": 60}]
        }
      }
    },
    "beat": {
      "bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}},
      "events": [{"time": 0.75, "name": "step"}, {"time": 0.25, "name": "hit"}]
    },
    "held0": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}]}}},
    "held90": {"bones": {"root": {"rotate": [{"time": 0, "angle": 90}]}},
               "slots": {"hand": {"attachment": [{"time": 0, "name": ""}]}}}
  }
})";

inline std::shared_ptr<SkeletonData> TwoBones() {
    std::string error;
    auto data = ReadSkeletonJson(kTwoBones, error);
    if (!data) {
        throw std::runtime_error(error);
    }
    return data;
}

}  // namespace orv::skeleton::test
