-- Runs the demo's steps one after another. Each step is a function that
-- gets done(ok, detail); a step that does not finish in time fails, and so
-- does one during which any script error is reported (from the step itself
-- or from a callback, routine or handler it started). Every step prints one
-- line as it finishes.
local Steps = {}
Steps.__index = Steps

function Steps.New(tag)
    return setmetatable({tag = tag, list = {}, results = {}}, Steps)
end

function Steps:Add(name, fn, timeout)
    self.list[#self.list + 1] = {name = name, fn = fn, timeout = timeout or 10}
end

function Steps:Record(name, ok, detail, frames)
    self.results[#self.results + 1] = {name = name, ok = ok, detail = detail, frames = frames}
    print(string.format("demo: [%s] %s: %s", ok and "ok" or "FAILED", name, detail or ""))
end

function Steps:Counts()
    local passed = 0
    for _, result in ipairs(self.results) do
        if result.ok then
            passed = passed + 1
        end
    end
    return passed, #self.results
end

function Steps:Failed()
    local names = {}
    for _, result in ipairs(self.results) do
        if not result.ok then
            names[#names + 1] = result.name
        end
    end
    return names
end

local function Percentile(sorted, p)
    return sorted[math.max(1, math.ceil(#sorted * p))]
end

-- One line per step: how many frames it ran and their times (median and
-- 99th percentile, in milliseconds of real time).
function Steps:PrintFrameTimes()
    for _, result in ipairs(self.results) do
        local frames = result.frames or {}
        if #frames > 0 then
            table.sort(frames)
            print(string.format("demo: frame times of %s: %d frames, median %.1f ms, 99th %.1f ms",
                result.name, #frames, Percentile(frames, 0.5) * 1000,
                Percentile(frames, 0.99) * 1000))
        end
    end
end

function Steps:Run(onFinished)
    local index = 0
    local nextStep
    nextStep = function()
        index = index + 1
        local step = self.list[index]
        if not step then
            onFinished(self)
            return
        end
        local finished = false
        local timer = self.tag .. ".timeout." .. index
        local frames = {}
        local sampler = self.tag .. ".frames." .. index
        local function sample()
            if not finished then
                frames[#frames + 1] = Time.unscaledDeltaTime
                OrvCo.WaitForFrame(1, sample, sampler)
            end
        end
        OrvCo.WaitForFrame(1, sample, sampler)
        local gameHook = __G__TRACKBACK_ERROR__
        local stepHook
        local function done(ok, detail)
            if finished then
                return
            end
            finished = true
            -- Left alone if the step put in a hook of its own.
            if __G__TRACKBACK_ERROR__ == stepHook then
                __G__TRACKBACK_ERROR__ = gameHook
            end
            OrvCo.StopWait(timer)
            OrvCo.StopWait(sampler)
            self:Record(step.name, ok, detail, frames)
            -- The next step starts in the next frame, never from inside the
            -- framework callback that finished this one.
            OrvCo.WaitForFrame(1, nextStep, self.tag .. ".next." .. index)
        end
        -- An error in a later callback of the step is reported, not raised
        -- to here: without this the step would fail only by its time-out.
        stepHook = function(prefix, message, stackTrace)
            if gameHook then
                gameHook(prefix, message, stackTrace)
            end
            if prefix == "LUA ERROR: " then
                done(false, "error: " .. tostring(message))
            end
        end
        __G__TRACKBACK_ERROR__ = stepHook
        OrvCo.WaitForTime(step.timeout, function()
            done(false, "no answer within " .. step.timeout .. " s")
        end, timer)
        local ok, err = pcall(step.fn, done)
        if not ok then
            done(false, "error: " .. tostring(err))
        end
    end
    nextStep()
end

return Steps
