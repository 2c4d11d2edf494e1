-- The game's settings from the packed config.json: the content server and
-- the game server.
local cjson = require("cjson.safe")

local Settings = {}

function Settings.Load()
    local config = cjson.decode(FileUtils.ReadResString("config.json") or "") or {}
    local server = config.game_server or {}
    return {
        cdnUrl = config.cdn_url or "",
        host = server.host or "127.0.0.1",
        port = tonumber(server.port) or 0,
        languages = config.support_langs or {},
        cached = config.cache_abs or {},
        -- A windowed run waits for the player's clicks.
        playerInput = config.player_input == true,
    }
end

return Settings
