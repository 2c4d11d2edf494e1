-- The profiler module: counts calls per function while it is started.
--   local profiler = require("orv.profiler")
--   profiler:start() ... profiler:stop(); profiler:report() -> {{name=, calls=}, ...}

local profiler = {samples = {}, running = false}

local function hook()
  local info = debug.getinfo(2, "S")
  if info then
    local key = info.short_src .. ":" .. tostring(info.linedefined)
    local samples = profiler.samples
    samples[key] = (samples[key] or 0) + 1
  end
end

function profiler.start(self)
  if self.running then return end
  self.running = true
  debug.sethook(hook, "c")
end

function profiler.stop(self)
  if not self.running then return end
  self.running = false
  debug.sethook()
end

function profiler.clear(self)
  self.samples = {}
end

function profiler.report(self)
  local out = {}
  for name, calls in pairs(self.samples) do out[#out + 1] = {name = name, calls = calls} end
  table.sort(out, function(a, b) return a.calls > b.calls end)
  return out
end

return profiler
