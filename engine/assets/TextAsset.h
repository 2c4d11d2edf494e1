#pragma once
// Raw bytes of a bundle entry (text, JSON, binary data), kept as a view into
// the bundle's bytes: loading one copies nothing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/assets/Blob.h"

namespace orv::engine {

class TextAsset final : public Object {
    ORV_TYPE(TextAsset, Object)
public:
    TextAsset() = default;
    explicit TextAsset(Blob blob) : _blob(std::move(blob)) {}
    explicit TextAsset(std::string_view text) : _blob(Bytes(text.begin(), text.end())) {}

    std::string_view Text() const { return _blob.Text(); }
    std::span<const std::uint8_t> GetBytes() const { return _blob.Span(); }
    std::size_t Size() const { return _blob.Size(); }

private:
    Blob _blob;
};

}  // namespace orv::engine
