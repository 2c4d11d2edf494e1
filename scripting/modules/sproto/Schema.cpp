/*
 * Turns a binary sproto bundle into a Schema of linked types and protocols. ReadStruct and
 * SplitElements break the bytes into views without copying, and ImportSchema applies them level by
 * level: bundle, types, fields, protocols. The views point into the input, which must therefore
 * outlive the import, while names are copied into the result. Malformed input yields a null
 * schema, not a partial one.
 */
#include "scripting/modules/sproto/Schema.h"

#include <algorithm>

namespace orv::sproto {

namespace {

// Built byte by byte, so neither the alignment of p nor the byte order of the host matters.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// An integer meta-field: inline, or 4 data bytes.
bool IntegerOf(const RawField& f, int64_t& out) {
    if (f.inlined) {
        out = f.value;
        return true;
    }
    if (f.data.size() == 4) {
        // The cast through int32_t keeps the sign: FF FF FF FF reads as -1, not 4294967295.
        out = static_cast<int32_t>(U32(reinterpret_cast<const uint8_t*>(f.data.data())));
        return true;
    }
    return false;
}

struct RawType {
    std::string name;
    std::vector<std::string_view> fields;
};

}  // namespace

// Reads a 16-bit count, that many 16-bit words, then the data blocks of the words that are 0.
// Returns the bytes used, at least 2 on success even with no fields, so 0 is free to mean failure.
std::size_t ReadStruct(std::string_view bytes, std::vector<RawField>& fields) {
    fields.clear();
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    std::size_t size = bytes.size();
    if (size < 2) {
        return 0;
    }
    std::size_t count = U16(p);
    std::size_t header = 2 + count * 2;
    if (size < header) {
        return 0;
    }
    std::size_t at = header;
    int64_t tag = -1;
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t word = U16(p + 2 + i * 2);
        // An odd word carries no field and only skips tags: as the first word, 1 skips tag 0 and 3
        // skips tags 0 and 1.
        if (word & 1) {
            tag += (word + 1) / 2;
            continue;
        }
        ++tag;
        // The limit, 2147450880, is below the largest int, so the cast that follows cannot
        // overflow.
        if (tag > 0xFFFF * 0x8000LL) {
            return 0;
        }
        // An inline value is stored as (value + 1) * 2, so word 2 gives 0 and word 12 gives 5.
        // Word 0 means the value is in a data block, and the number computed here has no meaning
        // then.
        RawField field{static_cast<int>(tag), word != 0, word / 2 - 1, {}};
        if (word == 0) {
            // Since at never exceeds size, the subtraction cannot wrap; comparing at + length with
            // size could, where size_t is 32 bits.
            if (size - at < 4) {
                return 0;
            }
            uint32_t length = U32(p + at);
            at += 4;
            if (size - at < length) {
                return 0;
            }
            field.data = bytes.substr(at, length);
            at += length;
        }
        fields.push_back(field);
    }
    return at;
}

// Each element is a 4-byte length followed by that many bytes. Empty data is valid and yields no
// elements; a length that runs past the end fails the whole list.
bool SplitElements(std::string_view data, std::vector<std::string_view>& elements) {
    elements.clear();
    const auto* p = reinterpret_cast<const uint8_t*>(data.data());
    std::size_t at = 0;
    while (at < data.size()) {
        if (data.size() - at < 4) {
            return false;
        }
        uint32_t length = U32(p + at);
        at += 4;
        if (data.size() - at < length) {
            return false;
        }
        elements.push_back(data.substr(at, length));
        at += length;
    }
    return true;
}

// The binary search needs fields sorted by tag, which ImportSchema ensures by rejecting a tag not
// above the one before it.
const Field* Type::FindTag(int tag) const {
    auto it = std::lower_bound(fields.begin(), fields.end(), tag,
                               [](const Field& f, int t) { return f.tag < t; });
    return it != fields.end() && it->tag == tag ? &*it : nullptr;
}

const Type* Schema::FindType(std::string_view name) const {
    for (const auto& type : types) {
        if (type->name == name) {
            return type.get();
        }
    }
    return nullptr;
}

const Protocol* Schema::FindProtocol(std::string_view name) const {
    for (const Protocol& p : protocols) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

// Protocols are kept in bundle order and the import does not check for duplicates, so the first
// match wins here and in the lookup by name.
const Protocol* Schema::FindProtocol(int tag) const {
    for (const Protocol& p : protocols) {
        if (p.tag == tag) {
            return &p;
        }
    }
    return nullptr;
}

std::unique_ptr<Schema> ImportSchema(std::string_view bytes) {
    std::vector<RawField> group;
    if (ReadStruct(bytes, group) == 0) {
        return nullptr;
    }
    std::vector<std::string_view> typeBlobs, protocolBlobs;
    for (const RawField& f : group) {
        // The bundle has two lists, types at tag 0 and protocols at tag 1; either may be absent.
        if (f.inlined || (f.tag != 0 && f.tag != 1)) {
            return nullptr;
        }
        if (!SplitElements(f.data, f.tag == 0 ? typeBlobs : protocolBlobs)) {
            return nullptr;
        }
    }
    auto schema = std::make_unique<Schema>();
    // Types first (fields may name any of them by index), then their fields.
    std::vector<RawType> raw(typeBlobs.size());
    std::vector<RawField> parts;
    for (std::size_t i = 0; i < typeBlobs.size(); ++i) {
        if (ReadStruct(typeBlobs[i], parts) == 0) {
            return nullptr;
        }
        for (const RawField& f : parts) {
            if (f.tag == 0 && !f.inlined) {
                raw[i].name = f.data;
            } else if (f.tag == 1 && !f.inlined) {
                if (!SplitElements(f.data, raw[i].fields)) {
                    return nullptr;
                }
            } else {
                return nullptr;
            }
        }
        // Each type gets its own allocation, so the pointers held by fields, protocols and the Lua
        // side stay valid as the vector grows.
        schema->types.push_back(std::make_unique<Type>());
        schema->types.back()->name = raw[i].name;
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        Type& type = *schema->types[i];
        for (std::string_view blob : raw[i].fields) {
            if (ReadStruct(blob, parts) == 0) {
                return nullptr;
            }
            Field field;
            // -1 marks a meta-field that was not present, which the checks below depend on.
            int64_t buildin = -1, typeIndex = -1, tag = -1, key = -1;
            bool array = false, map = false;
            for (const RawField& f : parts) {
                int64_t v = 0;
                switch (f.tag) {
                    case 0:
                        if (f.inlined) {
                            return nullptr;
                        }
                        field.name = f.data;
                        break;
                    case 4:
                    case 6:
                        if (!f.inlined) {
                            return nullptr;
                        }
                        (f.tag == 4 ? array : map) = f.value != 0;
                        break;
                    case 1:
                    case 2:
                    case 3:
                    case 5:
                        if (!IntegerOf(f, v)) {
                            return nullptr;
                        }
                        (f.tag == 1   ? buildin
                         : f.tag == 2 ? typeIndex
                         : f.tag == 3 ? tag
                                      : key) = v;
                        break;
                    default:
                        return nullptr;  // a meta-field this runtime does not know
                }
            }
            // Catches a missing tag, still -1, along with duplicates and tags out of order.
            if (tag < 0 || tag > 0x7FFFFFFF ||
                (!type.fields.empty() && tag <= type.fields.back().tag)) {
                return nullptr;
            }
            field.tag = static_cast<int>(tag);
            field.array = array;
            // Without a built-in kind the field is a struct and typeIndex picks its type, possibly
            // its own or a later one, as the first pass created them all.
            if (buildin < 0) {
                if (typeIndex < 0 || typeIndex >= static_cast<int64_t>(schema->types.size())) {
                    return nullptr;
                }
                field.kind = kStruct;
                field.type = schema->types[static_cast<std::size_t>(typeIndex)].get();
            } else if (buildin <= kDouble) {
                field.kind = static_cast<int>(buildin);
                // For an integer the same meta-field gives the number of decimal places instead: 2
                // makes the factor 100. The limit is 18 because 10 to the 19th does not fit a
                // signed 64-bit integer.
                if (field.kind == kInteger && typeIndex > 0) {
                    if (typeIndex > 18) {
                        return nullptr;
                    }
                    field.decimal = 1;
                    for (int64_t n = 0; n < typeIndex; ++n) {
                        field.decimal *= 10;
                    }
                }
                field.binary = field.kind == kString && typeIndex == 1;
            } else {
                return nullptr;
            }
            // Keyed and map forms exist only for arrays of structs. A map may come without a key,
            // in which case field.key becomes -1.
            if (key >= 0 || map) {
                if (field.kind != kStruct || !array) {
                    return nullptr;
                }
                field.key = static_cast<int>(key);
                field.map = map;
            }
            type.fields.push_back(std::move(field));
        }
    }
    // Keys must name a field of the element type; *T() needs two fields.
    for (const auto& type : schema->types) {
        for (Field& field : type->fields) {
            if (field.map && field.type->fields.size() != 2) {
                return nullptr;
            }
            if (field.key >= 0 && field.type->FindTag(field.key) == nullptr) {
                return nullptr;
            }
        }
    }
    for (std::string_view blob : protocolBlobs) {
        if (ReadStruct(blob, parts) == 0) {
            return nullptr;
        }
        Protocol protocol;
        int64_t tag = -1;
        for (const RawField& f : parts) {
            int64_t v = 0;
            if (f.tag == 0 && !f.inlined) {
                protocol.name = f.data;
            } else if (f.tag == 4 && f.inlined) {
                protocol.confirm = f.value != 0;
            } else if ((f.tag == 1 || f.tag == 2 || f.tag == 3) && IntegerOf(f, v)) {
                if (f.tag == 1) {
                    // The protocol's own tag is no type index, so it skips the range check that
                    // request and response go through.
                    tag = v;
                    continue;
                }
                if (v < 0 || v >= static_cast<int64_t>(schema->types.size())) {
                    return nullptr;
                }
                (f.tag == 2 ? protocol.request : protocol.response) =
                    schema->types[static_cast<std::size_t>(v)].get();
            } else {
                return nullptr;
            }
        }
        if (tag < 0 || tag > 0x7FFFFFFF) {
            return nullptr;
        }
        protocol.tag = static_cast<int>(tag);
        schema->protocols.push_back(std::move(protocol));
    }
    return schema;
}

}  // namespace orv::sproto
