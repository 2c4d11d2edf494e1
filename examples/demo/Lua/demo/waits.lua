-- Named waits: one runs, one is cancelled before its time.
local Waits = {}

function Waits.AddSteps(steps)
    steps:Add("named waits", function(done)
        local log = {}
        OrvCo.WaitForTime(0.5, function() log[#log + 1] = "cancelled wait ran" end, "demo.cancelled")
        OrvCo.WaitForFrame(3, function() log[#log + 1] = "frame" end, "demo.frames")
        OrvCo.WaitForTime(0.2, function()
            log[#log + 1] = "time"
            OrvCo.StopWait("demo.cancelled")
        end, "demo.time")
        local pendingAtStart = OrvCo.IsWaitCoroutine("demo.cancelled")
        OrvCo.WaitForTime(0.8, function()
            local text = table.concat(log, ", ")
            local ok = pendingAtStart and text == "frame, time"
                and not OrvCo.IsWaitCoroutine("demo.cancelled")
            done(ok, "ran: " .. text .. (ok and "; the cancelled one never ran" or ""))
        end, "demo.check")
    end)
end

return Waits
