#pragma once
// The game's save as the client encodes it with "pb" (message demo.Save:
// string player = 1; int32 level = 2; repeated string items = 3), read with
// a small bounded decoder of the protobuf wire format.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::demo {

struct SaveMessage {
    std::string player;
    std::int32_t level = 0;
    std::vector<std::string> items;
};

// Nothing for bytes that are not a well-formed message (a cut field, an
// overlong varint, a wire type the format does not have, a field of the
// wrong wire type) or hold more than maxItems items. Unknown fields are
// skipped.
std::optional<SaveMessage> DecodeSave(std::string_view bytes, std::size_t maxItems = 1000);

// "<player> level <level> with <item>, <item>".
std::string Describe(const SaveMessage& save);

}  // namespace orv::demo
