// The scripts' reference, written from what is registered: the annotation
// file an editor's Lua language server reads, and the Markdown page.

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "scripting/bind/Registry.h"

namespace orv::bind {

namespace {

// Parameters are named by position, counted from 1: types number and string give "p1: number, p2:
// string" with types and "p1, p2" without. No parameters give an empty string, so callers can put
// the parentheses round whatever comes back.
std::string Params(const Callable& c, bool withTypes) {
    std::string out;
    for (std::size_t i = 0; i < c.ParamTypes().size(); ++i) {
        out += (i ? ", " : "");
        out += "p" + std::to_string(i + 1);
        if (withTypes) {
            out += ": " + c.ParamTypes()[i];
        }
    }
    return out;
}

// Brings its own ": " so that a callable with an empty result type leaves nothing after the
// closing parenthesis.
std::string Result(const Callable& c) {
    return c.ResultType().empty() ? "" : ": " + c.ResultType();
}

// Getters alone stand for properties, so a getter and setter pair is listed once. A setter with no
// getter fails both this test and IsFunction, and appears in neither output.
bool IsProperty(MemberKind kind) {
    return kind == MemberKind::Getter || kind == MemberKind::StaticGetter;
}

bool IsFunction(MemberKind kind) {
    return kind == MemberKind::Method || kind == MemberKind::Static;
}

// Pairs by name within the same kind: a static setter does not make an instance property of the
// same name read/write.
bool HasSetter(const ClassInfo& cls, const Member& getter) {
    MemberKind setter =
        getter.kind == MemberKind::Getter ? MemberKind::Setter : MemberKind::StaticSetter;
    for (const Member* m : cls.members) {
        if (m->kind == setter && m->name == getter.name) {
            return true;
        }
    }
    return false;
}

// Markdown table cells hold no bars or line breaks.
std::string Cell(std::string text) {
    std::string out;
    for (char c : text) {
        // The backslash keeps the bar as text: "a|b" comes out as "a\|b", still one cell.
        if (c == '|') {
            out += "\\|";
        } else {
            out += c == '\n' ? ' ' : c;
        }
    }
    return out;
}

// The constant's value as Lua source, read back from the class table.
std::string ConstantValue(lua_State* L, const ClassInfo& cls, const std::string& name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTable);
    lua_getfield(L, -1, name.c_str());
    std::string out;
    switch (lua_type(L, -1)) {
        case LUA_TNUMBER: {
            double value = lua_tonumber(L, -1);
            // Whole numbers lose their decimals: 3.0 gives "3", 0.5 gives "0.500000". The 1e15
            // bound keeps the cast to long long defined, as it turns infinity away; NaN already
            // fails the comparison with its floor.
            out = value == std::floor(value) && std::fabs(value) < 1e15
                      ? std::to_string(static_cast<long long>(value))
                      : std::to_string(value);
            break;
        }
        case LUA_TSTRING:
            out = "\"" + std::string(lua_tostring(L, -1)) + "\"";
            break;
        case LUA_TBOOLEAN:
            out = lua_toboolean(L, -1) ? "true" : "false";
            break;
        default:
            // Other types show only their type name, such as "table", or "nil" when the lookup
            // finds nothing.
            out = lua_typename(L, lua_type(L, -1));
    }
    // Drops the value and the class table. This must come after the string case has copied its
    // text, since Lua's pointer is good only while the value is on the stack.
    lua_pop(L, 2);
    return out;
}

std::string Anchor(const std::string& name) {
    std::string out;
    for (char c : name) {
        // Lower case matches the ids Markdown renderers commonly give headings. The cast to
        // unsigned char is needed because std::tolower is undefined for negative char values.
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

// Writes one block per class in the order of _classes. The class and field lines must run unbroken
// into "Name = {}", because the language server ties annotations to the statement below them; the
// function stubs follow, as they need that table.
std::string Registry::Annotations() const {
    // Marks the file as definitions only, for the language server to read and not for scripts to
    // run.
    std::string out = "---@meta\n";
    for (const ClassInfo& cls : _classes) {
        out += "\n";
        if (!cls.doc.empty()) {
            out += "---" + cls.doc + "\n";
        }
        out += "---@class " + cls.name;
        if (cls.base) {
            out += " : " + cls.base->name;
        }
        out += "\n";
        for (const ConstantInfo& constant : cls.constants) {
            out += "---@field " + constant.name + " " + constant.luaType;
            if (!constant.doc.empty()) {
                out += " " + constant.doc;
            }
            out += "\n";
        }
        for (const Member* m : cls.members) {
            if (IsProperty(m->kind)) {
                // The type and doc come from the first overload, so a getter must have at least
                // one overload and one docs entry, even if that entry is empty.
                out += "---@field " + m->name + " " + m->overloads.front()->ResultType();
                if (!m->docs.front().empty()) {
                    out += " " + m->docs.front();
                }
                out += "\n";
            }
        }
        out += cls.name + " = {}\n";
        for (const Member* m : cls.members) {
            if (!IsFunction(m->kind)) {
                continue;
            }
            // A Lua function has one declaration, so the first overload supplies its doc,
            // parameters and return type, and the later ones become overload lines on the same
            // stub.
            const Callable& first = *m->overloads.front();
            out += "\n";
            if (!m->docs.front().empty()) {
                out += "---" + m->docs.front() + "\n";
            }
            for (std::size_t i = 0; i < first.ParamTypes().size(); ++i) {
                out += "---@param p" + std::to_string(i + 1) + " " + first.ParamTypes()[i] + "\n";
            }
            if (!first.ResultType().empty()) {
                out += "---@return " + first.ResultType() + "\n";
            }
            for (std::size_t i = 1; i < m->overloads.size(); ++i) {
                const Callable& other = *m->overloads[i];
                out += "---@overload fun(";
                // The colon in the stub implies self, but a fun(...) type has to spell it out. For
                // a class Foo, an overload taking a number and returning a string reads "fun(self:
                // Foo, p1: number): string"; without parameters the comma is dropped.
                if (m->kind == MemberKind::Method) {
                    out += "self: " + cls.name + (other.ParamTypes().empty() ? "" : ", ");
                }
                out += Params(other, true) + ")" + Result(other) + "\n";
            }
            out += "function " + cls.name + (m->kind == MemberKind::Method ? ":" : ".") + m->name +
                   "(" + Params(first, false) + ") end\n";
        }
    }
    return out;
}

// Writes a linked index in a first pass, then a section per class in the same order. Constant
// values are read from the live Lua state, so _L must still be open and the class tables filled.
std::string Registry::Reference() const {
    std::string out =
        "# Lua API reference\n\n"
        "Every class, enum and member the scripts reach, with its one-line doc and\n"
        "argument types, as `orv api` writes it from the bindings. The guide is\n"
        "`docs/lua-api.md`.\n\n";
    for (const ClassInfo& cls : _classes) {
        out += "- [" + cls.name + "](#" + Anchor(cls.name) + ")\n";
    }
    for (const ClassInfo& cls : _classes) {
        out += "\n## " + cls.name + "\n\n";
        if (cls.isEnum) {
            out += "Enum. ";
        } else if (cls.base) {
            out += "Derives from [" + cls.base->name + "](#" + Anchor(cls.base->name) + "). ";
        }
        out += cls.doc + "\n";

        struct Section {
            const char* title;
            MemberKind kind;
        };
        for (Section section : {Section{"Properties", MemberKind::Getter},
                                Section{"Static properties", MemberKind::StaticGetter}}) {
            // Rows are gathered before the heading is written, so a class without members of this
            // kind gets no empty section.
            std::string rows;
            for (const Member* m : cls.members) {
                if (m->kind == section.kind) {
                    rows += "| `" + m->name + "` | `" + Cell(m->overloads.front()->ResultType()) +
                            "` | " + (HasSetter(cls, *m) ? "read/write" : "read-only") + " | " +
                            Cell(m->docs.front()) + " |\n";
                }
            }
            if (!rows.empty()) {
                // The std::string is needed for the first + to join text: a literal and a const
                // char* cannot be added.
                out += std::string("\n### ") + section.title +
                       "\n\n| name | type | access | |\n|---|---|---|---|\n" + rows;
            }
        }
        for (Section section : {Section{"Methods", MemberKind::Method},
                                Section{"Static functions", MemberKind::Static}}) {
            std::string rows;
            for (const Member* m : cls.members) {
                if (m->kind != section.kind) {
                    continue;
                }
                const char* call = m->kind == MemberKind::Method ? ":" : ".";
                for (std::size_t i = 0; i < m->overloads.size(); ++i) {
                    const Callable& c = *m->overloads[i];
                    // Each overload gets its own line, with docs[i] describing overloads[i]; the
                    // two lists must stay the same length and in the same order.
                    rows += "- `" + cls.name + call + m->name + "(" + Params(c, true) + ")" +
                            Result(c) + "`: " + m->docs[i] + "\n";
                }
            }
            if (!rows.empty()) {
                out += std::string("\n### ") + section.title + "\n\n" + rows;
            }
        }
        if (!cls.constants.empty()) {
            out += cls.isEnum ? "\n### Values\n\n" : "\n### Constants\n\n";
            out += "| name | type | value | |\n|---|---|---|---|\n";
            for (const ConstantInfo& constant : cls.constants) {
                out += "| `" + constant.name + "` | `" + constant.luaType + "` | `" +
                       Cell(ConstantValue(_L, cls, constant.name)) + "` | " + Cell(constant.doc) +
                       " |\n";
            }
        }
    }
    return out;
}

// Collects the names of classes, members and constants whose doc is empty, in registration-list
// order; an empty result means nothing lacks one. Setters are passed over, so a property is judged
// by its getter.
std::vector<std::string> Registry::Undocumented() const {
    std::vector<std::string> missing;
    for (const ClassInfo& cls : _classes) {
        if (cls.doc.empty()) {
            missing.push_back(cls.name);
        }
        for (const Member* m : cls.members) {
            if (!IsProperty(m->kind) && !IsFunction(m->kind)) {
                continue;
            }
            for (const std::string& doc : m->docs) {
                if (doc.empty()) {
                    missing.push_back(m->FullName());
                    // One empty doc is enough to list the member, and stopping here lists it once:
                    // three overloads with two empty docs add a single name.
                    break;
                }
            }
        }
        for (const ConstantInfo& constant : cls.constants) {
            // Values of an enum may go without a doc, while the enum itself is still checked
            // above.
            if (constant.doc.empty() && !cls.isEnum) {
                missing.push_back(cls.name + "." + constant.name);
            }
        }
    }
    return missing;
}

}  // namespace orv::bind
