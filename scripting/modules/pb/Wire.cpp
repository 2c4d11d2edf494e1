/*
 * Finishes length-delimited records by patching the length in front of a body already written, and
 * moves a Reader past values its caller does not want, groups included.
 */
#include "scripting/modules/pb/Wire.h"

namespace orv::pb {

const char* WireTypeName(int wire) {
    static const char* const kNames[] = {"varint", "64bit", "bytes", "gstart", "gend", "32bit"};
    return wire >= 0 && wire < 6 ? kNames[wire] : "unknown";
}

void EndRecord(std::string& out, std::size_t start) {
    // start is the value BeginRecord returned, so the reserved byte sits at start - 1. A 300-byte
    // body needs the two-byte varint AC 02: one byte is inserted and the body moves right by one.
    // Close inner records before outer ones, since that shift changes the outer length.
    std::size_t length = out.size() - start;
    if (length < 0x80) {
        out[start - 1] = static_cast<char>(length);
        return;
    }
    std::string prefix;
    PutVarint(prefix, length);
    // One byte was reserved; make room for the rest of the varint.
    out.insert(start, prefix.size() - 1, '\0');
    std::memcpy(out.data() + start - 1, prefix.data(), prefix.size());
}

bool Reader::Skip(int wire, uint32_t number, int depth) {
    uint64_t v = 0;
    uint32_t u = 0;
    std::string_view bytes;
    switch (wire) {
        case kWireVarint:
            return Varint(v);
        case kWire64Bit:
            return Fixed64(v);
        case kWireBytes:
            return Bytes(bytes);
        case kWire32Bit:
            return Fixed32(u);
        case kWireGroupStart: {
            // Each nested group recurses once, so this limit bounds the stack depth that input can
            // cause.
            if (depth >= 64) {
                return false;
            }
            uint32_t inner = 0;
            int innerWire = 0;
            while (Tag(inner, innerWire)) {
                if (innerWire == kWireGroupEnd) {
                    // A group closes only with an end tag of its own number.
                    return inner == number;
                }
                if (!Skip(innerWire, inner, depth + 1)) {
                    return false;
                }
            }
            return false;
        }
        default:
            return false;
    }
}

}  // namespace orv::pb
