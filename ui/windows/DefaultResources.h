#pragma once
// The framework's own built-in resources, behind whatever the package ships
// under the same paths: the eight window templates "LoadingRes/UI/<name>",
// the loading indicator "DefaultRes/loading", the fonts "DefaultRes/font"
// and "DefaultRes/font_arabic" and the plain textures they use. Registering also declares the
// windows' template fields. Idempotent; main thread.

namespace orv {

class DefaultResources {
public:
    static void Register();
};

}  // namespace orv
