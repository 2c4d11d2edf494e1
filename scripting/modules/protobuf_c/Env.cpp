/*
 * Holds the state behind a script's environment and the checks and lookups shared by the message
 * functions. Register splits a serialized FileDescriptorSet into files, hands the ones not yet
 * known to the schema as one new set, and records their names after the load succeeds. CheckEnv
 * and CheckData turn Lua arguments into an environment and message bytes. The remaining functions
 * describe a field to the readers and patterns: its code, and the value it has when absent.
 */
#include "scripting/modules/protobuf_c/Env.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <cstdlib>
#include <vector>

#include "scripting/modules/pb/Wire.h"

namespace orv::pbc {

namespace {

// descriptor.proto as libprotobuf compiled it in, for scripts that decode
// schemas themselves.
std::string DescriptorFile() {
    // CopyTo fills a file message from the linked-in descriptor; wrapping it in a set gives it the
    // same form as the bytes scripts pass to Register.
    google::protobuf::FileDescriptorProto file;
    google::protobuf::FileDescriptorProto::descriptor()->file()->CopyTo(&file);
    google::protobuf::FileDescriptorSet set;
    *set.add_file() = file;
    return set.SerializeAsString();
}

// One file of a set being registered. bytes is a view into the caller's set, so an entry must not
// outlive the Register call.
struct FileEntry {
    std::string_view bytes;
    std::string name;
    std::vector<std::string> dependencies;
};

bool ReadFileEntry(std::string_view bytes, FileEntry& entry) {
    entry.bytes = bytes;
    return pb::ForEachField(bytes, [&](uint32_t number, int wire, pb::Reader& r) {
        std::string_view v;
        // Just the name (1) and the dependencies (3) are needed here; the other fields are
        // skipped, and the schema reads them later from entry.bytes.
        if ((number != 1 && number != 3) || wire != pb::kWireBytes) {
            return r.Skip(wire, number);
        }
        if (!r.Bytes(v)) {
            return false;
        }
        if (number == 1) {
            entry.name = v;
        } else {
            entry.dependencies.emplace_back(v);
        }
        return true;
    });
}

}  // namespace

Env::Env() {
    schema.qualifiedExtensions = true;
    // Serialized once per process and reused by later environments.
    static const std::string descriptor = DescriptorFile();
    Register(descriptor);
}

// Works in stages: parse the files, check their dependencies, load the new ones, then record the
// names. An error at any stage returns before files is changed.
bool Env::Register(std::string_view set) {
    std::vector<FileEntry> entries;
    pb::Reader r(set);
    while (!r.Done()) {
        uint32_t number = 0;
        int wire = 0;
        std::string_view file;
        if (!r.Tag(number, wire)) {
            lastError = "register open google.protobuf.FileDescriptorSet fail";
            return false;
        }
        if (number == 1 && wire == pb::kWireBytes) {
            FileEntry entry;
            if (!r.Bytes(file) || !ReadFileEntry(file, entry)) {
                lastError = "register open google.protobuf.FileDescriptorSet fail";
                return false;
            }
            entries.push_back(std::move(entry));
        } else if (!r.Skip(wire, number)) {
            lastError = "register open google.protobuf.FileDescriptorSet fail";
            return false;
        }
    }
    if (entries.empty()) {
        lastError = "register empty";
        return false;
    }
    // The names are collected before any dependency is checked, so a set may list b.proto ahead of
    // the a.proto it imports.
    std::set<std::string> inSet;
    for (const FileEntry& e : entries) {
        inSet.insert(e.name);
    }
    std::string fresh;
    for (const FileEntry& e : entries) {
        if (files.count(e.name) != 0) {
            continue;  // registered before: kept as it was
        }
        for (const std::string& dependency : e.dependencies) {
            if (files.count(dependency) == 0 && inSet.count(dependency) == 0) {
                lastError = "register dependency error";
                return false;
            }
        }
        // Rebuilds the entry as field 1 of a new set: tag byte 0A ((1 << 3) | 2), length, then the
        // file's original bytes.
        pb::PutTag(fresh, 1, pb::kWireBytes);
        pb::PutBytes(fresh, e.bytes);
    }
    std::size_t pos = 0;
    // fresh is empty when all files were registered before; that counts as success without a load.
    if (!fresh.empty() && !schema.Load(fresh, &pos)) {
        lastError = "register open google.protobuf.FileDescriptorSet fail";
        return false;
    }
    for (const FileEntry& e : entries) {
        files.insert(e.name);
    }
    return true;
}

// The reference points into the userdata, so it holds while that value stays on the stack.
// luaL_argerror does not return, so callers get a non-null env.
std::shared_ptr<Env>& CheckEnv(lua_State* L, int idx) {
    auto* box = static_cast<EnvBox*>(luaL_checkudata(L, idx, kEnvMeta));
    if (!box->env) {
        luaL_argerror(L, idx, "protobuf env already freed");
    }
    return box->env;
}

// The result is a view of Lua's or the encoder's memory, not a copy; the argument has to stay
// alive while it is used.
std::string_view CheckData(lua_State* L, Env& env, int idx) {
    if (lua_islightuserdata(L, idx)) {
        const auto* p = static_cast<const char*>(lua_touserdata(L, idx));
        auto length = static_cast<std::size_t>(luaL_checkinteger(L, idx + 1));
        // upper_bound finds the first buffer starting after p, so the one before it is the only
        // candidate. With a buffer at 1000 of length 50, p = 1020 and length 30 end exactly at 50
        // and pass; length 31 is refused.
        auto it = env.buffers.upper_bound(p);
        if (it != env.buffers.begin()) {
            --it;
            if (p >= it->first && static_cast<std::size_t>(p - it->first) + length <= it->second) {
                return {p, length};
            }
        }
        luaL_argerror(L, idx, "not a live protobuf buffer");
    }
    std::size_t length = 0;
    const char* data = luaL_checklstring(L, idx, &length);
    // The optional number can only shorten the string: for 10 bytes, 4 gives 4 and 20 still gives
    // 10.
    if (!lua_isnoneornil(L, idx + 1) && lua_type(L, idx + 1) == LUA_TNUMBER) {
        auto n = static_cast<std::size_t>(lua_tointeger(L, idx + 1));
        length = n < length ? n : length;
    }
    return {data, length};
}

int TypeCode(const pb::Field& field) {
    int code = 0;
    switch (field.type) {
        case pb::kInt32:
        case pb::kSint32:
            code = 1;
            break;
        case pb::kFloat:
        case pb::kDouble:
            code = 2;
            break;
        case pb::kBool:
            code = 3;
            break;
        case pb::kEnum:
            code = 4;
            break;
        case pb::kString:
            code = 5;
            break;
        case pb::kMessage:
            code = 6;
            break;
        case pb::kFixed64:
        case pb::kSfixed64:
            code = 7;
            break;
        case pb::kFixed32:
        case pb::kSfixed32:
            code = 8;
            break;
        case pb::kBytes:
            code = 9;
            break;
        case pb::kInt64:
        case pb::kSint64:
            code = 10;
            break;
        case pb::kUint32:
        case pb::kUint64:
            code = 11;
            break;
        default:
            // Returns before the repeated flag is added, so 0 stays the one code for an
            // unsupported type.
            return 0;
    }
    // A repeated enum gives 4 + 128 = 132; masking with 127 gets the 4 back.
    return field.Repeated() ? code + 128 : code;
}

int64_t IntegerDefault(const pb::Field& field) {
    if (field.type == pb::kEnum) {
        const pb::Type* e = field.typeRef;
        if (e == nullptr) {
            return 0;
        }
        // The default is stored as the value's name and must be looked up. Without one, the first
        // listed value counts, even if its number is not 0.
        const pb::EnumValue* v = field.hasDefault
                                     ? e->FindValue(std::string_view(field.defaultValue))
                                     : (e->values.empty() ? nullptr : &e->values[0]);
        return v != nullptr ? v->number : 0;
    }
    if (field.type == pb::kBool) {
        return field.hasDefault && field.defaultValue == "true";
    }
    return field.hasDefault ? std::strtoll(field.defaultValue.c_str(), nullptr, 10) : 0;
}

double RealDefault(const pb::Field& field) {
    // strtod also accepts the spellings "inf" and "nan".
    return field.hasDefault ? std::strtod(field.defaultValue.c_str(), nullptr) : 0.0;
}

std::string EnumDefault(const pb::Field& field) {
    const pb::Type* e = field.typeRef;
    if (e == nullptr || e->values.empty()) {
        return {};
    }
    // A declared default is used only if the enum really has a value of that name; otherwise the
    // first value's name is returned.
    if (field.hasDefault && e->FindValue(std::string_view(field.defaultValue)) != nullptr) {
        return field.defaultValue;
    }
    return e->values[0].name;
}

}  // namespace orv::pbc
