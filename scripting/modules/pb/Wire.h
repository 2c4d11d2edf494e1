#pragma once
// The protobuf wire format: varints, fixed-width values and length-delimited
// records, written to a string and read from bounded bytes.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orv::pb {

enum WireType : int {
    kWireVarint = 0,
    kWire64Bit = 1,
    kWireBytes = 2,
    kWireGroupStart = 3,
    kWireGroupEnd = 4,
    kWire32Bit = 5,
};

const char* WireTypeName(int wire);

inline uint64_t ZigZag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
inline int64_t UnZigZag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

inline void PutVarint(std::string& out, uint64_t v) {
    char bytes[10];
    int n = 0;
    while (v >= 0x80) {
        bytes[n++] = static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    bytes[n++] = static_cast<char>(v);
    out.append(bytes, static_cast<std::size_t>(n));
}

inline void PutFixed32(std::string& out, uint32_t v) {
    char bytes[4];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(v >> (8 * i));
    }
    out.append(bytes, 4);
}

inline void PutFixed64(std::string& out, uint64_t v) {
    char bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>(v >> (8 * i));
    }
    out.append(bytes, 8);
}

inline void PutTag(std::string& out, uint32_t number, int wire) {
    PutVarint(out, (static_cast<uint64_t>(number) << 3) | static_cast<uint64_t>(wire));
}

inline void PutBytes(std::string& out, std::string_view bytes) {
    PutVarint(out, bytes.size());
    out.append(bytes);
}

// Opens a length-delimited record whose size is known only afterwards.
inline std::size_t BeginRecord(std::string& out) {
    out.push_back('\0');
    return out.size();
}
// Writes the record's length in front of its body.
void EndRecord(std::string& out, std::size_t start);

// A cursor over bytes; every read checks the bounds and reports failure.
struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    const uint8_t* begin;

    explicit Reader(std::string_view bytes)
        : p(reinterpret_cast<const uint8_t*>(bytes.data())), end(p + bytes.size()), begin(p) {}
    Reader(const uint8_t* from, const uint8_t* to, const uint8_t* origin)
        : p(from), end(to), begin(origin) {}

    bool Done() const { return p >= end; }
    std::size_t Left() const { return static_cast<std::size_t>(end - p); }
    // 1-based offset of the next byte, as error messages give it.
    std::size_t Offset() const { return static_cast<std::size_t>(p - begin) + 1; }

    bool Varint(uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 70 && p < end; shift += 7) {
            uint8_t byte = *p++;
            v |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                return shift < 63 || byte <= 1;
            }
        }
        return false;
    }
    bool Fixed32(uint32_t& v) {
        if (Left() < 4) {
            return false;
        }
        v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<uint32_t>(p[i]) << (8 * i);
        }
        p += 4;
        return true;
    }
    bool Fixed64(uint64_t& v) {
        if (Left() < 8) {
            return false;
        }
        v = 0;
        for (int i = 0; i < 8; ++i) {
            v |= static_cast<uint64_t>(p[i]) << (8 * i);
        }
        p += 8;
        return true;
    }
    bool Bytes(std::string_view& out) {
        uint64_t length = 0;
        if (!Varint(length) || length > Left()) {
            return false;
        }
        out = std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
        p += length;
        return true;
    }
    // Reads a tag; false at the end or on a malformed one.
    bool Tag(uint32_t& number, int& wire) {
        uint64_t tag = 0;
        if (!Varint(tag) || tag > 0xFFFFFFFFu || (tag >> 3) == 0) {
            return false;
        }
        number = static_cast<uint32_t>(tag >> 3);
        wire = static_cast<int>(tag & 7);
        return true;
    }
    // Skips one value of the wire type (groups nest at most `depth` deep).
    bool Skip(int wire, uint32_t number, int depth = 0);
};

// Calls fn(number, wire, reader) for each field of a message, the reader
// positioned at the value (fn reads or skips it). False when a tag is
// malformed or fn returns false.
template <typename Fn>
bool ForEachField(std::string_view bytes, Fn&& fn) {
    Reader r(bytes);
    while (!r.Done()) {
        uint32_t number = 0;
        int wire = 0;
        if (!r.Tag(number, wire) || !fn(number, wire, r)) {
            return false;
        }
    }
    return true;
}

}  // namespace orv::pb
