-- The assertion helper of the Lua-level tests. A test script registers cases;
-- the harness runs frames until every case has finished and reports each
-- failed check with the script line that made it.
--
--   local t = require("orvtest")
--   t.case("name", function() t.eq(1 + 1, 2) end)
--   t.case("later", function(done) t.frames(2, function() t.ok(x); done() end) end)

local t = {failures = {}, pending = 0, finished = false}

local function where(level)
  local info = debug.getinfo(level + 1, "Sl")
  return info and (info.short_src .. ":" .. info.currentline) or "?"
end

local function fail(message, level)
  t.failures[#t.failures + 1] = where(level + 1) .. ": " .. (t.current or "?") .. ": " .. message
end

function t.ok(value, message)
  if not value then fail(message or "expected a true value", 2) end
end

function t.eq(actual, expected, message)
  if actual ~= expected then
    fail((message and message .. ": " or "") .. "expected " .. tostring(expected) ..
         ", got " .. tostring(actual), 2)
  end
end

-- Expects fn to raise an error whose message contains the fragment.
function t.raises(fn, fragment)
  local ok, err = pcall(fn)
  if ok then
    fail("expected an error", 2)
  elseif fragment and not string.find(tostring(err), fragment, 1, true) then
    fail("error '" .. tostring(err) .. "' lacks '" .. fragment .. "'", 2)
  end
end

-- Runs fn during the n-th frame from now (checks in it count for the case
-- that scheduled it).
function t.frames(n, fn)
  local left = n
  local case = t.current
  local function tick()
    left = left - 1
    if left <= 0 then
      UpdateBeat:Remove(tick)
      local outer = t.current
      t.current = case
      fn()
      t.current = outer
    end
  end
  UpdateBeat:Add(tick)
end

-- A case gets a done function when it takes one argument: it finishes when
-- done is called; otherwise when it returns.
function t.case(name, fn)
  t.pending = t.pending + 1
  local finished = false
  local function done()
    if not finished then
      finished = true
      t.pending = t.pending - 1
    end
  end
  t.current = name
  local ok, err = xpcall(function() fn(done) end, debug.traceback)
  if not ok then
    t.failures[#t.failures + 1] = name .. ": " .. tostring(err)
    done()
  elseif debug.getinfo(fn, "u").nparams == 0 then
    done()
  end
end

return t
