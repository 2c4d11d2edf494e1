#pragma once
// Schemas and messages made by protoc (the real compiler) for the Lua
// protobuf module tests.

#include <filesystem>
#include <string>

#include <lua.hpp>

namespace orv::test {

// Output of a shell command (binary-safe); empty when it fails.
std::string CommandOutput(const std::string& command);

// Writes name.proto into dir and compiles it to a FileDescriptorSet;
// returns the serialized set.
std::string CompileProto(const std::filesystem::path& dir, const std::string& name,
                         const std::string& source);
// protoc --encode of a text-format message.
std::string ProtocEncode(const std::filesystem::path& dir, const std::string& name,
                         const std::string& type, const std::string& text);
// protoc --decode: the text format of the bytes.
std::string ProtocDecode(const std::filesystem::path& dir, const std::string& name,
                         const std::string& type, const std::string& bytes);

// Python's protobuf parses the bytes as the type (schema from the .pb file
// CompileProto wrote) and serializes them again, deterministically.
std::string PythonReserialize(const std::filesystem::path& dir, const std::string& name,
                              const std::string& type, const std::string& bytes);

void SetGlobalBytes(lua_State* L, const char* name, const std::string& bytes);
std::string GlobalBytes(lua_State* L, const char* name);
std::string Hex(const std::string& bytes);

}  // namespace orv::test
