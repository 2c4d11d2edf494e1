-- The binding layer's base script: runs in every state before the game's
-- "main". It defines the frame events that the looper raises.
--
--   UpdateBeat:Add(function(dt, unscaledDt) ... end)       every frame
--   UpdateBeat:Add(self.OnUpdate, self)                     as a method
--   LateUpdateBeat:Add(fn), FixedUpdateBeat:Add(fn)         after updates, per physics step
--   UpdateBeat:Remove(fn[, self])
--
-- A handler that raises is reported to __G__TRACKBACK_ERROR__ and the others
-- still run; handlers added or removed while the event runs take effect from
-- the next one.

local setmetatable, xpcall, traceback = setmetatable, xpcall, debug.traceback

local Beat = {}
Beat.__index = Beat

local function newBeat(name)
  return setmetatable({name = name, handlers = {}}, Beat)
end

function Beat:Add(fn, owner)
  assert(type(fn) == "function", "a handler must be a function")
  local copy = {}
  for i, h in ipairs(self.handlers) do copy[i] = h end
  copy[#copy + 1] = {fn = fn, owner = owner}
  self.handlers = copy
end

function Beat:Remove(fn, owner)
  local copy = {}
  for _, h in ipairs(self.handlers) do
    if not (h.fn == fn and h.owner == owner) then copy[#copy + 1] = h end
  end
  self.handlers = copy
end

function Beat:Count()
  return #self.handlers
end

local function report(message)
  local hook = __G__TRACKBACK_ERROR__
  local trace = traceback("", 2)
  if hook then hook("LUA ERROR: ", tostring(message), trace) end
  return message
end

function Beat:Raise(...)
  local handlers = self.handlers
  for i = 1, #handlers do
    local h = handlers[i]
    if h.owner ~= nil then
      xpcall(h.fn, report, h.owner, ...)
    else
      xpcall(h.fn, report, ...)
    end
  end
end

UpdateBeat = newBeat("Update")
LateUpdateBeat = newBeat("LateUpdate")
FixedUpdateBeat = newBeat("FixedUpdate")

function Update(deltaTime, unscaledDeltaTime)
  UpdateBeat:Raise(deltaTime, unscaledDeltaTime)
end

function LateUpdate()
  LateUpdateBeat:Raise()
end

function FixedUpdate(fixedDeltaTime)
  FixedUpdateBeat:Raise(fixedDeltaTime)
end

-- Resumable routines, stepped by the frame events:
--
--   local co = coroutine.start(function(a)
--     coroutine.wait(0.5)      -- game seconds
--     coroutine.step()         -- next frame (or coroutine.step(n))
--   end, 1)
--   coroutine.stop(co)         -- it never resumes again
--
-- An error inside a routine is reported like a handler's, with the routine's
-- own traceback.

local create, resume, yield, running, status =
  coroutine.create, coroutine.resume, coroutine.yield, coroutine.running, coroutine.status

local pending = setmetatable({}, {__mode = "k"})  -- routine -> its waiting handler

local function resumeRoutine(co, ...)
  pending[co] = nil
  local ok, err = resume(co, ...)
  if not ok then
    local hook = __G__TRACKBACK_ERROR__
    if hook then hook("LUA ERROR: ", tostring(err), traceback(co, "", 0)) end
  end
end

local function waitOn(beat, co, ready)
  local function tick(dt)
    if ready(dt) then
      beat:Remove(tick)
      if pending[co] == tick then resumeRoutine(co) end
    end
  end
  pending[co] = tick
  beat:Add(tick)
  return yield()
end

function coroutine.start(f, ...)
  local co = create(f)
  resumeRoutine(co, ...)
  return co
end

function coroutine.wait(seconds)
  local co = running()
  assert(co, "coroutine.wait outside a routine")
  local left = seconds
  return waitOn(UpdateBeat, co, function(dt) left = left - dt; return left <= 0 end)
end

function coroutine.step(frames)
  local co = running()
  assert(co, "coroutine.step outside a routine")
  local left = frames or 1
  return waitOn(UpdateBeat, co, function() left = left - 1; return left <= 0 end)
end

function coroutine.stop(co)
  local tick = pending[co]
  if tick then
    pending[co] = nil
    UpdateBeat:Remove(tick)
  end
end

function coroutine.isWaiting(co)
  return pending[co] ~= nil and status(co) == "suspended"
end

-- Finalizers run wherever the collector happens to step, often in the middle
-- of the framework's own calls, and an error raised in one would unwind
-- through them (or end the process when no script call is under way). The
-- finalizers scripts can give, a proxy's __gc (newproxy) and ffi.gc or an
-- ffi.metatype's __gc, run protected: an error is reported like a handler's.

local pcall, rawget, rawset, type, print = pcall, rawget, rawset, type, print
local getmetatable = getmetatable

local function reportFinalizer(message, trace)
  local hook = __G__TRACKBACK_ERROR__
  local ok, err = true, nil
  if hook then ok, err = pcall(hook, "LUA ERROR: ", message, trace) end
  if not ok then print("error in __G__TRACKBACK_ERROR__: " .. tostring(err)) end
end

local function guarded(finalizer)
  return function(object)
    local trace
    local ok, err = xpcall(function() finalizer(object) end, function(e)
      trace = traceback("", 2)
      return e
    end)
    if not ok then reportFinalizer(tostring(err), trace) end
  end
end

local guardAssignments = {
  __newindex = function(mt, key, value)
    if key == "__gc" and type(value) == "function" then value = guarded(value) end
    rawset(mt, key, value)
  end,
}

local plainNewproxy = newproxy
if plainNewproxy then
  function newproxy(base)
    local proxy = plainNewproxy(base)
    if base == true then setmetatable(getmetatable(proxy), guardAssignments) end
    return proxy
  end
end

local hasFfi, ffi = pcall(require, "ffi")
if hasFfi and type(ffi) == "table" then
  local gc, metatype = ffi.gc, ffi.metatype
  ffi.gc = function(cdata, finalizer)
    if type(finalizer) == "function" then finalizer = guarded(finalizer) end
    return gc(cdata, finalizer)
  end
  ffi.metatype = function(ct, mt)
    if type(mt) == "table" and type(rawget(mt, "__gc")) == "function" then
      rawset(mt, "__gc", guarded(rawget(mt, "__gc")))
    end
    return metatype(ct, mt)
  end
end
