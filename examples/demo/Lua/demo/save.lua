-- The player's save: kept with "lsqlite3" in the data directory (the first
-- boot writes it, the second reads it back after the restart) and encoded
-- with "pb" for the game server, which decodes it and says what it read.
local sqlite3 = require("lsqlite3")
local pb = require("pb")

local Save = {}

local FILE = "demo_save.db"
local PLAYER, LEVEL, ITEMS = "hero", 7, {"axe", "rope", "lantern"}

-- The schema as pb.load wants it: a FileDescriptorSet holding
--   syntax = "proto3"; package demo;
--   message Save { string player = 1; int32 level = 2; repeated string items = 3; }
-- written out in the wire format, as protoc would.
local function Varint(n)
    local out = {}
    repeat
        local byte = n % 128
        n = (n - byte) / 128
        out[#out + 1] = string.char(n > 0 and byte + 128 or byte)
    until n == 0
    return table.concat(out)
end

local function Field(number, bytes)
    return Varint(number * 8 + 2) .. Varint(#bytes) .. bytes
end

local function Number(number, value)
    return Varint(number * 8) .. Varint(value)
end

local function Schema()
    local OPTIONAL, REPEATED, INT32, STRING = 1, 3, 5, 9
    local function FieldProto(name, number, label, kind)
        return Field(1, name) .. Number(3, number) .. Number(4, label) .. Number(5, kind)
    end
    local message = Field(1, "Save") .. Field(2, FieldProto("player", 1, OPTIONAL, STRING))
        .. Field(2, FieldProto("level", 2, OPTIONAL, INT32))
        .. Field(2, FieldProto("items", 3, REPEATED, STRING))
    local file = Field(1, "demo.proto") .. Field(2, "demo") .. Field(4, message)
        .. Field(12, "proto3")
    return Field(1, file)
end

local function Open()
    local db, code, message = sqlite3.open(Application.persistentDataPath .. "/" .. FILE)
    if not db then
        error("cannot open " .. FILE .. ": " .. tostring(message) .. " (" .. tostring(code) .. ")")
    end
    assert(db:exec([[
        CREATE TABLE IF NOT EXISTS player (slot INTEGER PRIMARY KEY, player TEXT, level INTEGER);
        CREATE TABLE IF NOT EXISTS item (slot INTEGER, position INTEGER, name TEXT);
    ]]) == sqlite3.OK, db:errmsg())
    return db
end

-- The save as stored: player, level and the items in their order.
local function Read(db)
    local save = {items = {}}
    for row in db:nrows("SELECT player, level FROM player WHERE slot = 1") do
        save.player, save.level = row.player, row.level
    end
    for name in db:urows("SELECT name FROM item WHERE slot = 1 ORDER BY position") do
        save.items[#save.items + 1] = name
    end
    return save
end

local function Write(db)
    assert(db:exec([[
        BEGIN;
        DELETE FROM item WHERE slot = 1;
    ]]) == sqlite3.OK, db:errmsg())
    -- Values go in through bound parameters, never into the SQL text.
    local player = db:prepare("INSERT OR REPLACE INTO player VALUES (1, ?, ?)")
    player:bind_values(PLAYER, LEVEL)
    player:step()
    player:finalize()
    local item = db:prepare("INSERT INTO item VALUES (1, ?, ?)")
    for position, name in ipairs(ITEMS) do
        item:bind_values(position, name)
        item:step()
        item:reset()
    end
    item:finalize()
    assert(db:exec("COMMIT") == sqlite3.OK, db:errmsg())
end

local function Matches(save)
    return save.player == PLAYER and save.level == LEVEL
        and table.concat(save.items, ",") == table.concat(ITEMS, ",")
end

local function Describe(save)
    return string.format("%s level %s with %s", tostring(save.player), tostring(save.level),
        #save.items > 0 and table.concat(save.items, ", ") or "nothing")
end

-- The stored save encoded as demo.Save, and what the server should answer.
function Save.Encoded()
    local db = Open()
    local save = Read(db)
    db:close()
    assert(pb.load(Schema()), "the save schema did not load")
    local bytes = pb.encode("demo.Save", save)
    local back = pb.decode("demo.Save", bytes)
    assert(Matches(back), "pb does not give the save back: " .. Describe(back))
    return bytes, "saved " .. Describe(save)
end

function Save.AddSteps(steps, boot)
    steps:Add("save with lsqlite3", function(done)
        local db = Open()
        local before = Read(db)
        if boot == 1 then
            Write(db)
        end
        local after = Read(db)
        db:close()
        if boot == 1 then
            done(Matches(after), "wrote and read back " .. Describe(after) .. " in " .. FILE)
        else
            done(Matches(before), "after the restart " .. FILE .. " holds " .. Describe(before))
        end
    end)
end

return Save
