// Byte-level data files for scripts: the single instance (BinaryUtils.Instance)
// with its methods, and the same operations on the class for scripts that
// call them without the instance.

#include <memory>
#include <string>

#include "res/BinaryUtils.h"
#include "scripting/bind/SharedStack.h"
#include "scripting/bindings/Bindings.h"

namespace orv::bind {
template <>
struct SharedClass<BinaryUtils> {
    static constexpr const char* Name = "BinaryUtils";
};
}  // namespace orv::bind

namespace orv {

namespace {

// The instance lives for the process; Lua's handle does not own it.
std::shared_ptr<BinaryUtils> SharedInstance() {
    return std::shared_ptr<BinaryUtils>(std::shared_ptr<void>(), &BinaryUtils::Instance());
}

}  // namespace

void BindBinaryUtils(bind::Registry& registry) {
    using B = BinaryUtils;
    using S = const std::string&;
    registry.Shared<B>("Byte-level data files (bytes are Lua strings).")
        .StaticReadOnly("Instance", SharedInstance, "The single instance.")
        .Method("ReadFile", &B::ReadFile, "Bytes of a data file, or nil.")
        .Method("WriteFile", &B::WriteFile, "Writes a data file.")
        .Method("RemoveFile", &B::RemoveFile, "Deletes a data file.")
        .Method("ExistFile", &B::ExistFile, "Whether a data file exists.")
        .Method("CopyFile", &B::CopyFile, "Copies a data file.")
        .Static(
            "ReadFile", [](S path) { return B::Instance().ReadFile(path); },
            "Bytes of a data file, or nil.")
        .Static(
            "WriteFile", [](S path, const engine::Bytes& b) { B::Instance().WriteFile(path, b); },
            "Writes a data file.")
        .Static(
            "RemoveFile", [](S path) { return B::Instance().RemoveFile(path); },
            "Deletes a data file.")
        .Static(
            "ExistFile", [](S path) { return B::Instance().ExistFile(path); },
            "Whether a data file exists.")
        .Static(
            "CopyFile", [](S src, S dest) { return B::Instance().CopyFile(src, dest); },
            "Copies a data file.");
}

}  // namespace orv
