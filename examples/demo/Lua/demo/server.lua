-- The game server: log in, echo, a pushed message, a kick with a
-- reconnect, and a quit. The message types are the server's.
local Server = {}

local Save = require("demo.save")

local LOGIN, ECHO, PUSH, KICK, SAVE, QUIT = 1, 2, 3, 4, 5, 9
local PLAYER = "hero"

-- One connection at a time; its events go to whichever step waits for them.
local session = {}

local function Open(settings, handlers)
    local sc = SocketConnection.Create()
    session.sc = sc
    session.handlers = handlers
    sc.OnSocketConnected = function(c)
        if session.handlers.connected then session.handlers.connected(c) end
    end
    sc.OnSocketMessage = function(c, id, sequence, serverSequence, body)
        if id == PUSH then
            -- Pushes come whenever the server likes, not when a step asks.
            session.pushed = body
            if session.onPush then session.onPush(body) end
        elseif session.handlers.message then
            session.handlers.message(c, id, sequence, body)
        end
    end
    sc.OnSocketDisconnected = function(c)
        if session.handlers.disconnected then session.handlers.disconnected(c) end
    end
    sc.OnSocketError = function(c, text)
        if session.handlers.error then session.handlers.error(c, text) end
    end
    sc:Connect(settings.host, settings.port)
    return sc
end

local function Login(settings, done, label)
    local sent
    session.loggedIn = false
    local finish = done
    done = function(ok, detail)
        session.loggedIn = ok
        finish(ok, detail)
    end
    Open(settings, {
        connected = function(c)
            sent = c:NextSequence()
            c:Send(LOGIN, sent, PLAYER)
        end,
        message = function(c, id, sequence, body)
            if id == LOGIN then
                done(body == "welcome " .. PLAYER and sequence == sent,
                    string.format("%s %s:%d, answer \"%s\"", label, settings.host, settings.port, body))
            end
        end,
        error = function(c, text) done(false, "socket error: " .. tostring(text)) end,
    })
end

function Server.AddSteps(steps, settings)
    steps:Add("game server login", function(done)
        if settings.port == 0 then
            return done(false, "no game server in config.json")
        end
        Login(settings, done, "connected to")
    end)

    steps:Add("game server echo", function(done)
        if not session.loggedIn then
            return done(false, "not logged in")
        end
        local text = "ping " .. os.time()
        local sent = session.sc:NextSequence()
        session.handlers.message = function(c, id, sequence, body)
            if id == ECHO then
                done(body == text and sequence == sent, "echoed \"" .. body .. "\"")
            end
        end
        session.sc:Send(ECHO, sent, text)
    end)

    steps:Add("game server push", function(done)
        if not session.loggedIn then
            return done(false, "not logged in")
        end
        if session.pushed then
            return done(true, "pushed \"" .. session.pushed .. "\"")
        end
        session.onPush = function(body)
            session.onPush = nil
            done(body == "news for " .. PLAYER, "pushed \"" .. body .. "\"")
        end
    end)

    steps:Add("game server disconnect and reconnect", function(done)
        if not session.loggedIn then
            return done(false, "not logged in")
        end
        session.handlers.message = nil
        session.handlers.disconnected = function(c)
            c:Dispose()
            Login(settings, function(ok, detail)
                done(ok, "kicked, disconnected, then " .. detail)
            end, "reconnected to")
        end
        session.sc:Send(KICK, session.sc:NextSequence(), "")
    end)

    -- Only once the first boot has written the save.
    if settings.boot == 2 then
        steps:Add("game server decodes a pb save", function(done)
            if not session.loggedIn then
                return done(false, "not logged in")
            end
            local bytes, expected = Save.Encoded()
            local sent = session.sc:NextSequence()
            session.handlers.message = function(c, id, sequence, body)
                if id == SAVE then
                    done(body == expected and sequence == sent, string.format(
                        "sent %d bytes, the server answered \"%s\"", #bytes, body))
                end
            end
            session.sc:Send(SAVE, sent, bytes)
        end)
    end

    steps:Add("game server quit", function(done)
        if not session.loggedIn then
            return done(false, "not logged in")
        end
        local farewell
        session.handlers.message = function(c, id, sequence, body)
            if id == QUIT then farewell = body end
        end
        session.handlers.disconnected = function(c)
            c:Dispose()
            done(farewell == "bye", "answer \"" .. tostring(farewell) .. "\", connection closed")
        end
        session.sc:Send(QUIT, session.sc:NextSequence(), "")
    end)
end

return Server
