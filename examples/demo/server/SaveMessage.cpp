/*
 * Decodes a save from protobuf bytes and renders one as a line of text. DecodeSave loops over the
 * fields with a Reader, a cursor whose reads fail rather than pass the end of the input. One
 * failed read discards the whole message, so a caller gets a complete save or none.
 */
#include "examples/demo/server/SaveMessage.h"

namespace orv::demo {

namespace {

enum WireType : std::uint64_t { Varint = 0, Fixed64 = 1, Delimited = 2, Fixed32 = 5 };

// Holds a view, not a copy, so the bytes must outlive the reader and the views it hands out. _pos
// never exceeds the size, which keeps the subtractions of the two from wrapping.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}

    bool AtEnd() const { return _pos == _bytes.size(); }

    bool ReadVarint(std::uint64_t& value) {
        value = 0;
        // Seven bits per byte, lowest group first: AC 02 gives 0x2C + (2 << 7) = 300. The shift
        // limit allows ten bytes, and a tenth that still has its high bit set fails.
        for (int shift = 0; shift < 64; shift += 7) {
            if (_pos >= _bytes.size()) {
                return false;
            }
            const auto byte = static_cast<std::uint8_t>(_bytes[_pos++]);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                return true;
            }
        }
        return false;
    }

    bool ReadDelimited(std::string_view& out) {
        std::uint64_t length = 0;
        // ReadVarint runs first and moves _pos, so the length is compared with what remains after
        // it. Comparing with the remainder also avoids the overflow that _pos + length could have.
        if (!ReadVarint(length) || length > _bytes.size() - _pos) {
            return false;
        }
        out = _bytes.substr(_pos, length);
        _pos += length;
        return true;
    }

    bool Skip(std::uint64_t count) {
        if (count > _bytes.size() - _pos) {
            return false;
        }
        _pos += count;
        return true;
    }

private:
    std::string_view _bytes;
    std::size_t _pos = 0;
};

}  // namespace

std::optional<SaveMessage> DecodeSave(std::string_view bytes, std::size_t maxItems) {
    Reader reader(bytes);
    SaveMessage save;
    // Empty input skips the loop and yields a default save. When player or level occurs twice, the
    // later value wins.
    while (!reader.AtEnd()) {
        std::uint64_t key = 0;
        if (!reader.ReadVarint(key)) {
            return std::nullopt;
        }
        // The low three bits are the wire type: key 0x0A is field 1 with wire type 2, a delimited
        // player name.
        const std::uint64_t field = key >> 3, wire = key & 7;
        std::uint64_t number = 0;
        std::string_view text;
        bool ok = false;
        switch (wire) {
            case Varint:
                ok = reader.ReadVarint(number);
                break;
            case Delimited:
                ok = reader.ReadDelimited(text);
                break;
            case Fixed64:
                ok = reader.Skip(8);
                break;
            case Fixed32:
                ok = reader.Skip(4);
                break;
            default:
                return std::nullopt;
        }
        if (!ok) {
            return std::nullopt;
        }
        const bool known = field >= 1 && field <= 3;
        if (known && wire != (field == 2 ? Varint : Delimited)) {
            return std::nullopt;
        }
        if (field == 1) {
            save.player = text;
        } else if (field == 2) {
            // int32 keeps the low 32 bits (negatives come as 10-byte varints).
            save.level = static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
        } else if (field == 3) {
            if (save.items.size() >= maxItems) {
                return std::nullopt;
            }
            save.items.emplace_back(text);
        }
    }
    return save;
}

// Without items the text ends in "nothing", as in "Ann level 3 with nothing".
std::string Describe(const SaveMessage& save) {
    std::string text = save.player + " level " + std::to_string(save.level) + " with ";
    for (std::size_t i = 0; i < save.items.size(); ++i) {
        text += (i ? ", " : "") + save.items[i];
    }
    return save.items.empty() ? text + "nothing" : text;
}

}  // namespace orv::demo
