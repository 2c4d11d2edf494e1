/*
 * Forwards each call to a C function found by name, passing the flag as 1 or 0. Reading asks for
 * the size first, because the native reader fills a buffer without being told its length.
 */
#include "platform/package/ApkUtils.h"

#include <stdexcept>

#include "engine/package/NativeLibrary.h"

namespace orv {

namespace {

using IsFileExistFn = int (*)(const char*, int);
using GetFileSizeFn = unsigned int (*)(const char*, int);
using GetFileContentFn = void (*)(const char*, unsigned char*, int);

constexpr const char* kLibrary = "pormelta";

template <class Fn>
Fn Bind(const char* name) {
    // A missing symbol throws here, before a null pointer could be stored and called.
    void* address = engine::NativeLibrary::FindSymbol(kLibrary, name);
    if (!address) {
        throw std::runtime_error(std::string("cannot bind ") + name + " of native library " +
                                 kLibrary);
    }
    return reinterpret_cast<Fn>(address);
}

}  // namespace

bool ApkUtils::IsFileExist(const std::string& fn, bool isLua) {
    // If Bind throws, the static stays uninitialised and the next call tries again.
    static const IsFileExistFn native = Bind<IsFileExistFn>("DllAUIsFileExist");
    return native(fn.c_str(), isLua ? 1 : 0) != 0;
}

std::uint32_t ApkUtils::GetFileSize(const std::string& fn, bool isLua) {
    static const GetFileSizeFn native = Bind<GetFileSizeFn>("DllAUGetFileSize");
    return native(fn.c_str(), isLua ? 1 : 0);
}

engine::Bytes ApkUtils::GetFileContent(const std::string& fn, bool isLua) {
    static const GetFileContentFn native = Bind<GetFileContentFn>("DllAUGetFileContent");
    engine::Bytes bytes(GetFileSize(fn, isLua));
    // With nothing to read, the native reader is not called.
    if (!bytes.empty()) {
        native(fn.c_str(), bytes.data(), isLua ? 1 : 0);
    }
    return bytes;
}

}  // namespace orv
