-- Runs the demo's steps one after another. Each step is a function that
-- gets done(ok, detail); a step that does not finish in time fails. Every
-- step prints one line as it finishes.
local Steps = {}
Steps.__index = Steps

function Steps.New(tag)
    return setmetatable({tag = tag, list = {}, results = {}}, Steps)
end

function Steps:Add(name, fn, timeout)
    self.list[#self.list + 1] = {name = name, fn = fn, timeout = timeout or 10}
end

function Steps:Record(name, ok, detail)
    self.results[#self.results + 1] = {name = name, ok = ok, detail = detail}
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
        local function done(ok, detail)
            if finished then
                return
            end
            finished = true
            OrvCo.StopWait(timer)
            self:Record(step.name, ok, detail)
            -- The next step starts in the next frame, never from inside the
            -- framework callback that finished this one.
            OrvCo.WaitForFrame(1, nextStep, self.tag .. ".next." .. index)
        end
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
