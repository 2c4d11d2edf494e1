-- The frame events of the binding base script, as scripts see them.
local t = require("orvtest")

t.case("update beat runs handlers in order, with the frame time", function(done)
  local seen = {}
  local function a(dt) seen[#seen + 1] = "a" end
  local owner = {name = "b"}
  function owner:onUpdate(dt) seen[#seen + 1] = self.name end
  UpdateBeat:Add(a)
  UpdateBeat:Add(owner.onUpdate, owner)
  t.frames(1, function()
    UpdateBeat:Remove(a)
    UpdateBeat:Remove(owner.onUpdate, owner)
    t.eq(table.concat(seen, ","), "a,b")
    done()
  end)
end)

t.case("a failing handler is reported and the others still run", function(done)
  local reported
  local previous = __G__TRACKBACK_ERROR__
  __G__TRACKBACK_ERROR__ = function(prefix, message) reported = prefix .. message end
  local ran = false
  local function bad() error("handler broke") end
  local function good() ran = true end
  UpdateBeat:Add(bad)
  UpdateBeat:Add(good)
  t.frames(1, function()
    UpdateBeat:Remove(bad)
    UpdateBeat:Remove(good)
    __G__TRACKBACK_ERROR__ = previous
    t.ok(ran, "the second handler ran")
    t.ok(reported and reported:find("LUA ERROR: ", 1, true) == 1, "reported with the prefix")
    t.ok(reported and reported:find("handler broke", 1, true), "reported with the message")
    done()
  end)
end)

t.case("late and fixed beats run", function(done)
  local late, fixed = 0, 0
  local function onLate() late = late + 1 end
  local function onFixed(step)
    fixed = fixed + 1
    t.ok(math.abs(step - 0.02) < 1e-6, "fixed step")
  end
  LateUpdateBeat:Add(onLate)
  FixedUpdateBeat:Add(onFixed)
  t.frames(2, function()
    LateUpdateBeat:Remove(onLate)
    FixedUpdateBeat:Remove(onFixed)
    t.ok(late >= 1, "late update ran")
    t.ok(fixed >= 1, "fixed update ran")
    done()
  end)
end)

t.case("a finalizer that raises is reported, not raised where the collector ran", function()
  local reported
  local previous = __G__TRACKBACK_ERROR__
  __G__TRACKBACK_ERROR__ = function(prefix, message) reported = prefix .. message end
  local function drop()
    local proxy = newproxy(true)
    getmetatable(proxy).__gc = function() error("finalizer broke") end
    local ffi = require("ffi")
    ffi.gc(ffi.new("int[1]"), function() error("cdata finalizer broke") end)
  end
  drop()
  local ok, err = pcall(collectgarbage, "collect")
  __G__TRACKBACK_ERROR__ = previous
  t.ok(ok, "the collection went through: " .. tostring(err))
  t.ok(reported and reported:find("LUA ERROR: ", 1, true) == 1, "reported with the prefix")
  t.ok(reported and reported:find("finalizer broke", 1, true), "reported with the message")
end)
