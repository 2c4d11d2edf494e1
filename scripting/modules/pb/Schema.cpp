/*
 * Turns serialized descriptor bytes into linked Type and Field objects and answers lookups on
 * them. Load splits a set into files, LoadFile sorts one file's parts into lists of views, and
 * FileLoader defines enums, messages and extensions from those lists before Settle fixes field
 * types and packing. Types refer to each other by raw pointer, so Get hands out one heap object
 * per full name, and Reset empties that object in place instead of freeing it. A type with an
 * empty file name counts as undefined, which covers both placeholders and cleared types.
 */
#include "scripting/modules/pb/Schema.h"

#include <algorithm>

#include "scripting/modules/pb/Wire.h"

namespace orv::pb {

// The table is indexed by the FieldType number, so its order must follow that enum. Type 0, a
// field whose type is not settled, gives "unknown" like numbers above 18.
const char* FieldTypeName(int type) {
    static const char* const kNames[] = {"",         "double",   "float",   "int64",  "uint64",
                                         "int32",    "fixed64",  "fixed32", "bool",   "string",
                                         "group",    "message",  "bytes",   "uint32", "enum",
                                         "sfixed32", "sfixed64", "sint32",  "sint64"};
    return type > 0 && type <= 18 ? kNames[type] : "unknown";
}

// Integers, bool and enum fall to the varint default, and so does an unsettled type 0.
int WireOf(int type) {
    switch (type) {
        case kDouble:
        case kFixed64:
        case kSfixed64:
            return kWire64Bit;
        case kFloat:
        case kFixed32:
        case kSfixed32:
            return kWire32Bit;
        case kString:
        case kBytes:
        case kMessage:
            return kWireBytes;
        case kGroup:
            return kWireGroupStart;
        default:
            return kWireVarint;
    }
}

// Length-delimited values and groups can't be packed. Type 0 is refused too, so Settle has to
// resolve the type before it asks.
bool Packable(int type) {
    return type != kString && type != kGroup && type != kMessage && type != kBytes && type != 0;
}

// A map is a repeated message field whose entry type carries the map flag. While the entry type is
// still a placeholder its flag is false, and the field reads as a plain repeated message.
bool Field::IsMap() const {
    return type == kMessage && Repeated() && typeRef != nullptr && typeRef->isMap;
}

const Field* Type::Find(std::string_view fieldName) const {
    auto it = byName.find(fieldName);
    return it == byName.end() ? nullptr : it->second;
}

// The returned field is owned by this type's fields list, so the pointer dies when the field is
// replaced, cleared or reset.
const Field* Type::Find(uint32_t number) const {
    auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : it->second;
}

const EnumValue* Type::FindValue(std::string_view valueName) const {
    for (const EnumValue& v : values) {
        if (v.name == valueName) {
            return &v;
        }
    }
    return nullptr;
}

// Scans in declaration order, so when two names share a number the one declared first is returned.
const EnumValue* Type::FindValue(int64_t number) const {
    for (const EnumValue& v : values) {
        if (v.number == number) {
            return &v;
        }
    }
    return nullptr;
}

// Keeps name, basename and the object's address, because fields of other types may point here
// through typeRef. Clearing file is what makes Defined() false.
void Type::Reset() {
    file.clear();
    isEnum = isMap = proto3 = false;
    fields.clear();
    byName.clear();
    byNumber.clear();
    oneofs.clear();
    values.clear();
}

// A field with a number already in use replaces the old one. The list and both maps must change
// together, since the maps hold raw pointers into the list.
void Type::AddField(std::unique_ptr<Field> field) {
    auto old = byNumber.find(field->number);
    if (old != byNumber.end()) {
        // The name goes first: it is read from the old field, which the next statement destroys.
        // The old byNumber entry is overwritten further down.
        byName.erase(old->second->name);
        fields.erase(std::find_if(fields.begin(), fields.end(),
                                  [&](const auto& f) { return f.get() == old->second; }));
    }
    byName[field->name] = field.get();
    byNumber[field->number] = field.get();
    // Finds the first field whose number is not below the new one, which keeps the list sorted: 5
    // added to 1, 3, 7 lands before 7.
    auto at = std::lower_bound(fields.begin(), fields.end(), field->number,
                               [](const auto& f, uint32_t n) { return f->number < n; });
    // Ownership moves last because the lines above still read through field.
    fields.insert(at, std::move(field));
}

std::string FullName(std::string_view name) {
    if (!name.empty() && name[0] == '.') {
        return std::string(name);
    }
    return "." + std::string(name);
}

// Reads one file's descriptors into the schema.
struct FileLoader {
    Schema& schema;
    std::string file;
    bool proto3 = false;
    // Handed to Schema::_files after the load, so that loading the file again can reset these
    // types.
    std::vector<Type*> defined;
    // Fields whose packing or type is settled once all types are known.
    std::vector<std::pair<Field*, int>> pending;  // field, explicit packed (-1 none)

    // Values are kept as views and parsed later, because the type can be defined only once the
    // name is known, and the fields may come in either order. The views point into the caller's
    // bytes and are used only during the load.
    bool Enum(std::string_view bytes, const std::string& scope) {
        std::string name;
        std::vector<std::string_view> values;
        bool ok = ForEachField(bytes, [&](uint32_t n, int wire, Reader& r) {
            std::string_view v;
            if (n == 1 && wire == kWireBytes && r.Bytes(v)) {
                name = v;
                return true;
            }
            if (n == 2 && wire == kWireBytes && r.Bytes(v)) {
                values.push_back(v);
                return true;
            }
            return r.Skip(wire, n);
        });
        if (!ok) {
            return false;
        }
        Type& type = Define(scope + "." + name, name);
        type.isEnum = true;
        for (std::string_view value : values) {
            // A value without a number field keeps 0.
            EnumValue ev{"", 0};
            ok = ForEachField(value, [&](uint32_t n, int wire, Reader& r) {
                std::string_view v;
                uint64_t number = 0;
                if (n == 1 && wire == kWireBytes && r.Bytes(v)) {
                    ev.name = v;
                    return true;
                }
                if (n == 2 && wire == kWireVarint && r.Varint(number)) {
                    // Negative numbers arrive as sign-extended 64-bit varints. The cast keeps the
                    // low 32 bits, so 2^64 - 1 becomes -1.
                    ev.number = static_cast<int32_t>(number);
                    return true;
                }
                return r.Skip(wire, n);
            });
            if (!ok) {
                return false;
            }
            type.values.push_back(ev);
        }
        return true;
    }

    // Reads one field descriptor and adds it to owner, or to the extendee when one is named.
    // Extensions are passed with a null owner.
    bool FieldOf(std::string_view bytes, const std::string& scope, Type* owner) {
        auto field = std::make_unique<Field>();
        std::string extendee, typeName;
        // Stays -1 unless the options set it, so Settle can tell an absent option from
        // packed=false.
        int packed = -1;
        bool ok = ForEachField(bytes, [&](uint32_t n, int wire, Reader& r) {
            std::string_view v;
            uint64_t u = 0;
            if (wire == kWireBytes && (n == 1 || n == 2 || n == 6 || n == 7 || n == 8)) {
                if (!r.Bytes(v)) {
                    return false;
                }
                if (n == 1) {
                    field->name = v;
                } else if (n == 2) {
                    extendee = v;
                } else if (n == 6) {
                    typeName = v;
                } else if (n == 7) {
                    field->defaultValue = v;
                    field->hasDefault = true;
                } else {
                    // Field 8 holds the options, of which only packed (2) is used; the rest are
                    // skipped.
                    return ForEachField(v, [&](uint32_t on, int ow, Reader& orr) {
                        uint64_t flag = 0;
                        if (on == 2 && ow == kWireVarint && orr.Varint(flag)) {
                            packed = flag != 0;
                            return true;
                        }
                        return orr.Skip(ow, on);
                    });
                }
                return true;
            }
            if (wire == kWireVarint && (n == 3 || n == 4 || n == 5 || n == 9)) {
                if (!r.Varint(u)) {
                    return false;
                }
                if (n == 3) {
                    field->number = static_cast<uint32_t>(u);
                } else if (n == 4) {
                    field->label = static_cast<int>(u);
                } else if (n == 5) {
                    field->type = static_cast<int>(u);
                } else {
                    field->oneof = static_cast<int>(u);
                }
                return true;
            }
            return r.Skip(wire, n);
        });
        // Type 0 is let through because a descriptor may give just a type name; Settle then works
        // out whether it is an enum or a message.
        if (!ok || field->number == 0 || field->type < 0 || field->type > 18) {
            return false;
        }
        if (!typeName.empty()) {
            // Get creates a placeholder when the type is not loaded yet, and a later definition
            // fills that same object. A name without a leading dot is joined to the scope: "Kind"
            // inside ".pkg.Msg" becomes ".pkg.Msg.Kind".
            field->typeRef = &schema.Get(typeName[0] == '.' ? typeName : scope + "." + typeName);
        }
        Type* target = owner;
        if (!extendee.empty()) {
            target = &schema.Get(FullName(extendee));
            // A oneof index counts within the declaring message, so it would point at an unrelated
            // entry of the extendee's list.
            field->oneof = -1;
            if (schema.qualifiedExtensions && !scope.empty()) {
                // Drops the scope's leading dot: ".tutorial.Ext" and "test" give
                // "tutorial.Ext.test".
                field->name = scope.substr(1) + "." + field->name;
            }
        }
        if (target == nullptr) {
            return true;  // an extension without an extendee: nothing to extend
        }
        // Must come before the move below, which leaves field null.
        pending.emplace_back(field.get(), packed);
        target->AddField(std::move(field));
        return true;
    }

    // Gathers the parts first and handles them afterwards, since members need the full name as
    // their scope and the name may come after them. Nested messages recurse with that full name,
    // and depth bounds the recursion on hostile or broken nesting.
    bool Message(std::string_view bytes, const std::string& scope, int depth = 0) {
        if (depth > 64) {
            return false;  // nesting no real schema has
        }
        std::string name;
        std::vector<std::string_view> fields, nested, enums, extensions;
        std::vector<std::string> oneofs;
        bool isMap = false;
        bool ok = ForEachField(bytes, [&](uint32_t n, int wire, Reader& r) {
            std::string_view v;
            if (wire != kWireBytes) {
                return r.Skip(wire, n);
            }
            if (!r.Bytes(v)) {
                return false;
            }
            switch (n) {
                case 1:
                    name = v;
                    break;
                case 2:
                    fields.push_back(v);
                    break;
                case 3:
                    nested.push_back(v);
                    break;
                case 4:
                    enums.push_back(v);
                    break;
                case 6:
                    extensions.push_back(v);
                    break;
                case 7:
                    return ForEachField(v, [&](uint32_t on, int ow, Reader& orr) {
                        uint64_t flag = 0;
                        // Option 7 is map_entry, the flag that Field::IsMap looks for.
                        if (on == 7 && ow == kWireVarint && orr.Varint(flag)) {
                            isMap = flag != 0;
                            return true;
                        }
                        return orr.Skip(ow, on);
                    });
                case 8:
                    // Added before parsing so that a oneof without a name still takes its place;
                    // Field::oneof is an index into this list.
                    oneofs.emplace_back();
                    return ForEachField(v, [&](uint32_t on, int ow, Reader& orr) {
                        std::string_view oneofName;
                        if (on == 1 && ow == kWireBytes && orr.Bytes(oneofName)) {
                            oneofs.back() = oneofName;
                            return true;
                        }
                        return orr.Skip(ow, on);
                    });
                default:
                    break;
            }
            return true;
        });
        if (!ok) {
            return false;
        }
        std::string full = scope + "." + name;
        // Define resets the type, so it has to run before any member is added. The reference stays
        // valid while nested types are created, because the map owns types through pointers.
        Type& type = Define(full, name);
        type.isMap = isMap;
        type.oneofs = std::move(oneofs);
        for (std::string_view f : fields) {
            if (!FieldOf(f, full, &type)) {
                return false;
            }
        }
        for (std::string_view e : enums) {
            if (!Enum(e, full)) {
                return false;
            }
        }
        for (std::string_view m : nested) {
            if (!Message(m, full, depth + 1)) {
                return false;
            }
        }
        for (std::string_view x : extensions) {
            if (!FieldOf(x, full, nullptr)) {
                return false;
            }
        }
        return true;
    }

    Type& Define(const std::string& fullName, std::string_view basename) {
        Type& type = schema.Get(fullName);
        type.Reset();
        // An empty file name would mark the type as a placeholder, so a nameless file is recorded
        // as "?".
        type.file = file.empty() ? std::string("?") : file;
        type.basename = basename;
        type.proto3 = proto3;
        defined.push_back(&type);
        return type;
    }

    // Runs after all parts of the file are read, when a type name can be told to be an enum or a
    // message. A type that is still a placeholder counts as a message.
    void Settle() {
        for (auto [field, packed] : pending) {
            if (field->type == 0 && field->typeRef != nullptr) {
                field->type = field->typeRef->isEnum ? kEnum : kMessage;
            }
            field->packedOption = packed;
            bool packable = field->Repeated() && Packable(field->type);
            // An explicit option wins; otherwise the file's syntax decides. A repeated int32 in
            // proto3 is packed by default, and with packed=false it is not.
            field->packed = packable && (packed >= 0 ? packed == 1 : proto3);
        }
    }
};

// Returns the type's slot, making an undefined placeholder on first use. Rehashing the map doesn't
// move the Type itself, so references last until ClearAll.
Type& Schema::Get(const std::string& fullName) {
    auto& slot = _types[fullName];
    if (!slot) {
        slot = std::make_unique<Type>();
        slot->name = fullName;
        std::size_t dot = fullName.rfind('.');
        slot->basename = fullName.substr(dot == std::string::npos ? 0 : dot + 1);
    }
    return *slot;
}

bool Schema::LoadFile(std::string_view bytes, std::size_t* pos) {
    std::string name, package;
    std::vector<std::string_view> messages, enums, extensions;
    bool proto3 = false;
    // Only collects views, so a file malformed at this level is rejected before the schema is
    // touched.
    bool ok = ForEachField(bytes, [&](uint32_t n, int wire, Reader& r) {
        std::string_view v;
        if (wire != kWireBytes || (n != 1 && n != 2 && n != 4 && n != 5 && n != 7 && n != 12)) {
            return r.Skip(wire, n);
        }
        if (!r.Bytes(v)) {
            return false;
        }
        if (n == 1) {
            name = v;
        } else if (n == 2) {
            package = v;
        } else if (n == 4) {
            messages.push_back(v);
        } else if (n == 5) {
            enums.push_back(v);
        } else if (n == 7) {
            extensions.push_back(v);
        } else {
            // Without a syntax field, or with another value, the proto2 default of unpacked
            // applies.
            proto3 = v == "proto3";
        }
        return true;
    });
    if (!ok) {
        return false;
    }
    (void)pos;
    // A file loaded again replaces everything it defined the first time.
    auto previous = _files.find(name);
    if (previous != _files.end()) {
        // Types that the new version no longer defines stay undefined after this, yet pointers to
        // them remain valid.
        for (Type* type : previous->second) {
            type->Reset();
        }
    }
    FileLoader loader{*this, name, proto3, {}, {}};
    // Package "a.b" gives ".a.b". Without a package the scope is empty and a top-level type is
    // named ".Msg".
    std::string scope = package.empty() ? "" : "." + package;
    for (std::string_view e : enums) {
        ok = ok && loader.Enum(e, scope);
    }
    for (std::string_view m : messages) {
        ok = ok && loader.Message(m, scope);
    }
    // Extensions follow the messages because defining a message resets it, which would drop fields
    // already added to it.
    for (std::string_view x : extensions) {
        ok = ok && loader.FieldOf(x, scope, nullptr);
    }
    loader.Settle();
    // Recorded even after a failure, so that the next load of this file also clears what a partial
    // one defined.
    _files[name] = std::move(loader.defined);
    return ok;
}

// Empty input succeeds and loads nothing. The first bad file stops the loop, with the files before
// it left loaded.
bool Schema::Load(std::string_view set, std::size_t* pos) {
    Reader r(set);
    while (!r.Done()) {
        *pos = r.Offset();
        uint32_t number = 0;
        int wire = 0;
        if (!r.Tag(number, wire)) {
            return false;
        }
        if (number == 1 && wire == kWireBytes) {
            std::string_view file;
            if (!r.Bytes(file) || !LoadFile(file, pos)) {
                return false;
            }
        } else if (!r.Skip(wire, number)) {
            return false;
        }
    }
    *pos = r.Offset();
    return true;
}

const Type* Schema::Find(std::string_view name) const {
    auto it = _types.find(FullName(name));
    // Placeholders and cleared types are reported as unknown, although they have an entry.
    return it == _types.end() || !it->second->Defined() ? nullptr : it->second.get();
}

std::vector<const Type*> Schema::Types() const {
    std::vector<const Type*> out;
    for (const auto& [name, type] : _types) {
        if (type->Defined()) {
            out.push_back(type.get());
        }
    }
    // The map iterates in no fixed order, so sorting keeps the result stable.
    std::sort(out.begin(), out.end(),
              [](const Type* a, const Type* b) { return a->name < b->name; });
    return out;
}

void Schema::Clear(std::string_view name) {
    auto it = _types.find(FullName(name));
    if (it != _types.end()) {
        // The entry is emptied, not erased, since typeRef and _files may still hold its address.
        it->second->Reset();
    }
}

void Schema::ClearField(std::string_view name, std::string_view fieldName) {
    auto it = _types.find(FullName(name));
    if (it == _types.end()) {
        return;
    }
    Type& type = *it->second;
    auto field = type.byName.find(fieldName);
    if (field == type.byName.end()) {
        return;
    }
    // Saved before its map entry is erased. The list entry goes last because it owns the field,
    // whose number is still needed for byNumber.
    Field* target = field->second;
    type.byName.erase(field);
    type.byNumber.erase(target->number);
    type.fields.erase(std::find_if(type.fields.begin(), type.fields.end(),
                                   [&](const auto& f) { return f.get() == target; }));
}

// Frees the types themselves, so pointers taken earlier become invalid. Both maps go together
// because _files points into _types.
void Schema::ClearAll() {
    _types.clear();
    _files.clear();
}

}  // namespace orv::pb
