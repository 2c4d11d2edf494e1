/*
 * Holds a Lua chunk that turns tables of types and protocols into a sproto schema, for tests to
 * run before they call core.newproto. The result is built from the inside out: each field becomes
 * a struct, a type's fields an array inside its struct, and types and protocols two arrays inside
 * the outermost struct.
 */
#pragma once
// A small sproto schema writer of our own, in Lua: the binary schema format
// built from a Lua description (types sorted by name, fields by tag).
// Defines the globals schema(types [, protocols]) and hex(bytes).

namespace orv::test {

// struct needs its fields in ascending tag order, because gaps are counted from the last tag. A
// number v is stored as (v + 1) * 2 in 16 bits, so v may be at most 32766. Word 0 means the value
// follows in the data part, and an odd word skips tags. For an array field with tag 3 and type
// index 0 the words are 0, 1 (skips tag 1), 2, 8 and 4. Types are referred to by zero-based
// position among the sorted names; protocols keep the order given.
inline constexpr const char* kSprotoSchemaWriter = R"lua(
local function u16(n) return string.char(n % 256, math.floor(n / 256) % 256) end
local function u32(n)
    return string.char(n % 256, math.floor(n / 256) % 256, math.floor(n / 65536) % 256,
        math.floor(n / 16777216) % 256)
end
local function struct(fields)
    local words, data, last = {}, {}, -1
    for _, f in ipairs(fields) do
        local tag, v = f[1], f[2]
        if tag > last + 1 then words[#words + 1] = u16(2 * (tag - last - 1) - 1) end
        if type(v) == "number" then words[#words + 1] = u16((v + 1) * 2)
        elseif type(v) == "boolean" then words[#words + 1] = u16(v and 4 or 2)
        else words[#words + 1] = u16(0); data[#data + 1] = u32(#v) .. v end
        last = tag
    end
    return u16(#words) .. table.concat(words) .. table.concat(data)
end
local function array(items)
    local t = {}
    for i, s in ipairs(items) do t[i] = u32(#s) .. s end
    return table.concat(t)
end
local builtin = {integer = 0, boolean = 1, string = 2, double = 3, binary = 2}
function schema(types, protocols)
    local names = {}
    for name in pairs(types) do names[#names + 1] = name end
    table.sort(names)
    local index = {}
    for i, name in ipairs(names) do index[name] = i - 1 end
    local packed = {}
    for i, name in ipairs(names) do
        local fields = {}
        for _, f in ipairs(types[name]) do
            local s = {{0, f.name}}
            if builtin[f.type] then
                s[#s + 1] = {1, builtin[f.type]}
                if f.type == "binary" then s[#s + 1] = {2, 1} end
                if f.decimal then s[#s + 1] = {2, f.decimal} end
            else
                s[#s + 1] = {2, index[f.type]}
            end
            s[#s + 1] = {3, f.tag}
            if f.array then s[#s + 1] = {4, true} end
            if f.key then s[#s + 1] = {5, f.key} end
            fields[#fields + 1] = struct(s)
        end
        local t = {{0, name}}
        if #fields > 0 then t[2] = {1, array(fields)} end
        packed[i] = struct(t)
    end
    local group = {{0, array(packed)}}
    if protocols then
        local ps = {}
        for i, p in ipairs(protocols) do
            local s = {{0, p.name}, {1, p.tag}}
            if p.request then s[#s + 1] = {2, index[p.request]} end
            if p.response then s[#s + 1] = {3, index[p.response]} end
            if p.confirm then s[#s + 1] = {4, true} end
            ps[i] = struct(s)
        end
        group[2] = {1, array(ps)}
    end
    return struct(group)
end
function hex(s)
    return (s:gsub(".", function(c) return string.format("%02X ", c:byte()) end):gsub(" $", ""))
end
)lua";

}  // namespace orv::test
