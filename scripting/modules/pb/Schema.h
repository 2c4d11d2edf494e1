#pragma once
// Message and enum types read from serialized FileDescriptorSets. Loading is
// incremental and lenient, as scripts expect: a field may name a type that
// is not loaded yet (it gets a placeholder), imports are not checked, and a
// file loaded again under the same name replaces what it defined before.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv::pb {

// FieldDescriptorProto.Type values.
enum FieldType : int {
    kDouble = 1,
    kFloat = 2,
    kInt64 = 3,
    kUint64 = 4,
    kInt32 = 5,
    kFixed64 = 6,
    kFixed32 = 7,
    kBool = 8,
    kString = 9,
    kGroup = 10,
    kMessage = 11,
    kBytes = 12,
    kUint32 = 13,
    kEnum = 14,
    kSfixed32 = 15,
    kSfixed64 = 16,
    kSint32 = 17,
    kSint64 = 18,
};
enum Label : int { kOptional = 1, kRequired = 2, kRepeated = 3 };

const char* FieldTypeName(int type);
// The wire type a value of the field type is written with.
int WireOf(int type);
bool Packable(int type);

struct Type;

// Lets the name maps be searched with a string_view, without a copy.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

struct Field {
    std::string name;
    uint32_t number = 0;
    int label = kOptional;
    int type = 0;
    Type* typeRef = nullptr;  // message or enum type (maybe a placeholder)
    std::string defaultValue;
    bool hasDefault = false;
    bool packed = false;
    int packedOption = -1;  // [packed=...] as declared: -1 absent, 0 or 1
    int oneof = -1;         // index into Type::oneofs
    bool Repeated() const { return label == kRepeated; }
    bool IsMap() const;
};

struct EnumValue {
    std::string name;
    int32_t number;
};

struct Type {
    std::string name;      // ".pkg.Msg"
    std::string basename;  // "Msg"
    std::string file;      // the file that defined it; empty for a placeholder
    bool isEnum = false;
    bool isMap = false;
    bool proto3 = false;
    // Sorted by number.
    std::vector<std::unique_ptr<Field>> fields;
    NameMap<Field*> byName;
    std::unordered_map<uint32_t, Field*> byNumber;
    std::vector<std::string> oneofs;
    std::vector<EnumValue> values;

    bool Defined() const { return !file.empty(); }
    const Field* Find(std::string_view fieldName) const;
    const Field* Find(uint32_t number) const;
    const EnumValue* FindValue(std::string_view valueName) const;
    const EnumValue* FindValue(int64_t number) const;
    void Reset();
    void AddField(std::unique_ptr<Field> field);
};

class Schema {
public:
    // Names extension fields "<scope>.<name>" ("tutorial.Ext.test"), as pbc
    // does; pb uses the plain name.
    bool qualifiedExtensions = false;

    // Loads a serialized FileDescriptorSet. On failure returns false, with
    // *pos the 1-based offset reached; what was read before stays loaded.
    bool Load(std::string_view set, std::size_t* pos);

    // A defined type by name ("pkg.Msg" or ".pkg.Msg"); null when unknown.
    const Type* Find(std::string_view name) const;
    // Every defined type, sorted by name.
    std::vector<const Type*> Types() const;
    // Makes the type (or one of its fields) unknown again.
    void Clear(std::string_view name);
    void ClearField(std::string_view name, std::string_view field);
    void ClearAll();

private:
    Type& Get(const std::string& fullName);
    bool LoadFile(std::string_view file, std::size_t* pos);

    NameMap<std::unique_ptr<Type>> _types;
    // File name -> the types it defined, to drop them when it is loaded again.
    std::map<std::string, std::vector<Type*>> _files;
    friend struct FileLoader;
};

// ".pkg.Msg" for "pkg.Msg" and ".pkg.Msg".
std::string FullName(std::string_view name);

}  // namespace orv::pb
