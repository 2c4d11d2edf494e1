-- Music through the audio manager: one piece plays, a second one replaces
-- it with the manager's fade (out, a short silence, in), and a button click
-- plays as a user-interface sound over it. run.sh listens for the same in
-- the recorded mix.
local Music = {}

local FIRST = "audio/music/calm.wav"
local SECOND = "audio/music/march.wav"
local CLICK = "audio/sfx/click.wav"

-- Calls fn every frame until it returns true.
local function EachFrame(name, fn)
    local step
    step = function()
        if not fn() then
            OrvCo.WaitForFrame(1, step, name)
        end
    end
    OrvCo.WaitForFrame(1, step, name)
end

local function Slot(manager, index)
    return manager:BGMSlot(index).Au
end

function Music.AddSteps(steps)
    steps:Add("music fade between two pieces", function(done)
        local manager = AudioManager.Instance
        manager:PlayBGM(FIRST, true, false, 1.0)
        local first = manager.BGMIndex
        local source = Slot(manager, first)
        if not (source and source.isPlaying) then
            return done(false, FIRST .. " does not play")
        end
        OrvCo.WaitForTime(0.6, function()
            manager:PlayBGM(SECOND, true, false, 1.0)
            local seen = {manager.ChangeState}
            local fadeInSince = nil
            EachFrame("demo.music.poll", function()
                local state = manager.ChangeState
                if state ~= seen[#seen] then
                    seen[#seen + 1] = state
                end
                if state == BGMChangeState.FADE_IN and not fadeInSince then
                    fadeInSince = Time.realtimeSinceStartup
                end
                if not fadeInSince or Time.realtimeSinceStartup - fadeInSince < 0.5 then
                    return false
                end
                local current = Slot(manager, manager.BGMIndex)
                local old = Slot(manager, first)
                local order = table.concat(seen, " ")
                local expected = string.format("%d %d %d", BGMChangeState.FADE_OUT,
                    BGMChangeState.EMPTY, BGMChangeState.FADE_IN)
                local ok = manager.BGMIndex ~= first and order == expected
                    and current.isPlaying and current.volume > 0 and current.volume < 1
                    and not old.isPlaying
                done(ok, string.format("states %s, %s fading in at volume %.2f, %s stopped",
                    order, SECOND, current.volume, FIRST))
                return true
            end)
        end, "demo.music.second")
    end, 15)

    steps:Add("button click effect", function(done)
        local clip = ResManager.LoadAsset(CLICK, AudioClip)
        if not clip then
            return done(false, CLICK .. " did not load")
        end
        local source = AudioManager.Instance:PlayUISFX(clip)
        done(source ~= nil and source.isPlaying and source.clip == clip,
            string.format("%s (%.2f s) plays over the music", CLICK, clip.length))
    end)
end

return Music
