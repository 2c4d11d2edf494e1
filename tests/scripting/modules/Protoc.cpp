/*
 * Runs protoc and Python as shell commands and moves byte strings between files, those commands
 * and Lua globals. Inputs go to files in the caller's directory and results come back through
 * standard output, except for the compiled schema, which protoc writes to a file. CompileProto has
 * to come first for a name, since the other helpers reuse the .proto or .pb it leaves there.
 * Message files have fixed names, so calls that share a directory must not overlap.
 */
#include "tests/scripting/modules/Protoc.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace orv::test {

std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        // Appends by count, so zero bytes in the output are kept.
        out.append(chunk, n);
    }
    // pclose waits for the command and gives its status; with any status but 0 the partial output
    // is dropped.
    return pclose(pipe) == 0 ? out : std::string();
}

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a command reads them.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Quote(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

}  // namespace

std::string CompileProto(const std::filesystem::path& dir, const std::string& name,
                         const std::string& source) {
    WriteFile(dir / (name + ".proto"), source);
    std::filesystem::path set = dir / (name + ".pb");
    CommandOutput("protoc -I" + Quote(dir) + " --descriptor_set_out=" + Quote(set) + " " +
                  Quote(dir / (name + ".proto")));
    // If the set cannot be opened, nothing is copied and the result is an empty string.
    std::ifstream in(set, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string ProtocEncode(const std::filesystem::path& dir, const std::string& name,
                         const std::string& type, const std::string& text) {
    WriteFile(dir / "message.txt", text);
    return CommandOutput("protoc -I" + Quote(dir) + " --encode=" + type + " " +
                         Quote(dir / (name + ".proto")) + " < " + Quote(dir / "message.txt"));
}

std::string ProtocDecode(const std::filesystem::path& dir, const std::string& name,
                         const std::string& type, const std::string& bytes) {
    WriteFile(dir / "message.bin", bytes);
    return CommandOutput("protoc -I" + Quote(dir) + " --decode=" + type + " " +
                         Quote(dir / (name + ".proto")) + " < " + Quote(dir / "message.bin"));
}

std::string PythonReserialize(const std::filesystem::path& dir, const std::string& name,
                              const std::string& type, const std::string& bytes) {
    WriteFile(dir / "message.bin", bytes);
    WriteFile(dir / "reserialize.py", R"py(
import sys
from google.protobuf import descriptor_pb2, descriptor_pool, message_factory
files = descriptor_pb2.FileDescriptorSet()
files.ParseFromString(open(sys.argv[1], 'rb').read())
pool = descriptor_pool.DescriptorPool()
for f in files.file:
    pool.Add(f)
message = message_factory.MessageFactory(pool).GetPrototype(pool.FindMessageTypeByName(sys.argv[2]))()
message.ParseFromString(open(sys.argv[3], 'rb').read())
sys.stdout.buffer.write(message.SerializeToString(deterministic=True))
)py");
    // The system interpreter, which has python3-protobuf.
    return CommandOutput("/usr/bin/python3 " + Quote(dir / "reserialize.py") + " " +
                         Quote(dir / (name + ".pb")) + " " + type + " " +
                         Quote(dir / "message.bin"));
}

void SetGlobalBytes(lua_State* L, const char* name, const std::string& bytes) {
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_setglobal(L, name);
}

std::string GlobalBytes(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    std::size_t length = 0;
    const char* data = lua_tolstring(L, -1, &length);
    // Copied before the pop, because Lua guarantees the pointer only while the value is on the
    // stack. A value that is neither string nor number gives null, hence an empty result.
    std::string out = data != nullptr ? std::string(data, length) : std::string();
    lua_pop(L, 1);
    return out;
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // unsigned char keeps the shift below from giving a negative index for bytes of 0x80 and up.
    for (unsigned char c : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

}  // namespace orv::test
