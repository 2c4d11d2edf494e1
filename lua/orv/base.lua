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
