#pragma once
// A slice of a bundle's bytes. The bytes are shared, so an asset that keeps
// its blob (a text asset, an audio clip decoded on demand) keeps it readable
// after its bundle has been unloaded, without a copy.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/Bytes.h"

namespace orv::engine {

class Blob {
public:
    Blob() = default;
    Blob(std::shared_ptr<const Bytes> data, std::size_t offset, std::size_t size)
        : _data(std::move(data)), _offset(offset), _size(size) {}
    explicit Blob(Bytes bytes)
        : _data(std::make_shared<const Bytes>(std::move(bytes))), _size(_data->size()) {}

    std::span<const std::uint8_t> Span() const {
        return _data ? std::span<const std::uint8_t>(_data->data() + _offset, _size)
                     : std::span<const std::uint8_t>();
    }
    std::string_view Text() const {
        auto span = Span();
        return {reinterpret_cast<const char*>(span.data()), span.size()};
    }
    std::size_t Size() const { return _size; }

private:
    std::shared_ptr<const Bytes> _data;
    std::size_t _offset = 0;
    std::size_t _size = 0;
};

}  // namespace orv::engine
