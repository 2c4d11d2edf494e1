-- The demo game: a tour of the framework in two boots. The first boot loads
-- packed assets, talks to the content server and the game server, uses
-- named waits and restarts the game; the second (a fresh Lua state) does it
-- all again, brings in the web bundle, plays music with a fade and a
-- click, opens the game window, fights a battle, prints the summary and
-- quits with the verdict as the exit status.
local Steps = require("demo.steps")
local Settings = require("demo.settings")
local Assets = require("demo.assets")
local Content = require("demo.content")
local Server = require("demo.server")
local Waits = require("demo.waits")
local Web = require("demo.web")
local Music = require("demo.music")
local Window = require("demo.window")
local Capture = require("demo.capture")
local Startup = require("demo.startup")
local Save = require("demo.save")
local Game = require("demo.game")
local Tap = require("demo.tap")
local Battle = require("demo.battle")

-- Kept in the preference store: a restart starts a fresh Lua state.
local RESTARTING = "demo.restarting"
local FIRST_BOOT = "demo.firstboot"
-- The framework's record of the package index installed in the data
-- directory; empty on a fresh install.
local INSTALLED_VERSION = "__version__"

local function Finish(steps)
    local passed, total = steps:Counts()
    local firstBoot = PreferenceStore.GetString(FIRST_BOOT)
    PreferenceStore.DeleteKey(FIRST_BOOT)
    print("demo: ---- summary ----")
    print("demo: boot 1: " .. (firstBoot ~= "" and firstBoot or "no result"))
    print(string.format("demo: boot 2: %d of %d steps passed", passed, total))
    steps:PrintFrameTimes()
    local failed = steps:Failed()
    local a, b = firstBoot:match("^(%d+) of (%d+)")
    local verdict = #failed == 0 and a ~= nil and a == b
    if verdict then
        print("demo: PASSED")
    else
        print("demo: FAILED: " .. (#failed > 0 and table.concat(failed, ", ") or "the first boot"))
    end
    Application.exitCode = verdict and 0 or 1
    print("demo: quitting through the SDK bridge")
    OrvSDK.Instance:QuitGame()
end

local function FirstBoot(settings)
    local steps = Steps.New("demo.boot1")
    Startup.AddSteps(steps)
    Assets.AddSteps(steps)
    Content.AddSteps(steps, settings)
    Server.AddSteps(steps, settings)
    Waits.AddSteps(steps)
    Save.AddSteps(steps, 1)
    steps:Run(function()
        local passed, total = steps:Counts()
        PreferenceStore.SetString(FIRST_BOOT, string.format("%d of %d steps passed", passed, total))
        if PreferenceStore.GetString(INSTALLED_VERSION) == "" then
            -- First launch: the package index is not in the data directory
            -- yet. Marking it outdated makes the restart install it and
            -- record the bundles that come from the content server.
            PreferenceStore.SetString(INSTALLED_VERSION, "0")
            print("demo: first launch: the package index will be installed by the restart")
        end
        PreferenceStore.SetInt(RESTARTING, 1)
        DEMO_OLD_STATE = true
        print("demo: restarting the game")
        OrvApp.NeedRestart = true
    end)
end

local function SecondBoot(settings)
    PreferenceStore.DeleteKey(RESTARTING)
    local steps = Steps.New("demo.boot2")
    steps:Add("restart", function(done)
        done(DEMO_OLD_STATE == nil, "a fresh Lua state runs main again")
    end)
    Startup.AddSteps(steps)
    Assets.AddSteps(steps)
    Web.AddSteps(steps)
    Save.AddSteps(steps, 2)
    Content.AddSteps(steps, settings)
    Server.AddSteps(steps, settings)
    Waits.AddSteps(steps)
    Music.AddSteps(steps)
    Window.AddSteps(steps)
    Game.AddSteps(steps)
    Battle.AddSteps(steps)
    steps:Run(Finish)
end

function main()
    local settings = Settings.Load()
    local boot = PreferenceStore.GetInt(RESTARTING) == 1 and 2 or 1
    Capture.boot = boot
    settings.boot = boot
    Tap.player = settings.playerInput
    print(string.format("demo: start, boot %d, package %s %s, content server %s, game server %s:%d",
        boot, Application.identifier, Application.version, settings.cdnUrl, settings.host,
        settings.port))
    if boot == 1 then
        FirstBoot(settings)
    else
        SecondBoot(settings)
    end
end
