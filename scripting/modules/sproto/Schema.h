#pragma once
// A sproto schema read from its binary form (itself a sproto message of
// the meta-schema: a group of types and protocols). Every index, tag and
// length is checked on the way in.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::sproto {

enum FieldKind : int { kInteger = 0, kBoolean = 1, kString = 2, kDouble = 3, kStruct = 4 };

struct Type;

struct Field {
    std::string name;
    int tag = 0;
    int kind = kInteger;
    const Type* type = nullptr;  // for structs
    int64_t decimal = 0;         // 10^n for integer(n), 0 for plain integers
    bool binary = false;
    bool array = false;
    int key = -1;      // main-index tag of a *T(key) map
    bool map = false;  // *T(): the pairs of a table as two-field structs
};

struct Type {
    std::string name;
    std::vector<Field> fields;  // ascending tags
    const Field* FindTag(int tag) const;
};

struct Protocol {
    std::string name;
    int tag = 0;
    const Type* request = nullptr;
    const Type* response = nullptr;
    bool confirm = false;  // "response nil": an empty answer is expected
};

struct Schema {
    std::vector<std::unique_ptr<Type>> types;
    std::vector<Protocol> protocols;

    const Type* FindType(std::string_view name) const;
    const Protocol* FindProtocol(std::string_view name) const;
    const Protocol* FindProtocol(int tag) const;
};

// Nullptr when the bytes are not a valid schema.
std::unique_ptr<Schema> ImportSchema(std::string_view bytes);

// Reads the fields of one encoded struct: for each field, its tag and
// either an inline value or its data bytes. Returns the bytes consumed, or
// 0 when the struct is malformed. (Shared by the schema reader and decoder.)
struct RawField {
    int tag;
    bool inlined;
    uint32_t value;         // inline value
    std::string_view data;  // data part
};
std::size_t ReadStruct(std::string_view bytes, std::vector<RawField>& fields);
// Splits an array of length-prefixed elements; false when malformed.
bool SplitElements(std::string_view data, std::vector<std::string_view>& elements);

}  // namespace orv::sproto
