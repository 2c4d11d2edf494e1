#include <string>

#include "res/BinaryUtils.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindBinaryUtils(bind::Registry& registry) {
    using S = const std::string&;
    registry.StaticClass("BinaryUtils", "Byte-level data files (bytes are Lua strings).")
        .Static(
            "ReadFile", [](S path) { return BinaryUtils::Instance().ReadFile(path); },
            "Bytes of a data file, or nil.")
        .Static(
            "WriteFile",
            [](S path, const engine::Bytes& b) { BinaryUtils::Instance().WriteFile(path, b); },
            "Writes a data file.")
        .Static(
            "RemoveFile", [](S path) { return BinaryUtils::Instance().RemoveFile(path); },
            "Deletes a data file.")
        .Static(
            "ExistFile", [](S path) { return BinaryUtils::Instance().ExistFile(path); },
            "Whether a data file exists.")
        .Static(
            "CopyFile", [](S src, S dest) { return BinaryUtils::Instance().CopyFile(src, dest); },
            "Copies a data file.");
}

}  // namespace orv
