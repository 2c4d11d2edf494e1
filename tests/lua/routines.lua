-- Resumable routines of the base script.
local t = require("orvtest")

t.case("a routine steps frames and waits game time", function(done)
  local log = {}
  coroutine.start(function(tag)
    log[#log + 1] = tag .. "0"
    coroutine.step()
    log[#log + 1] = tag .. "1"
    coroutine.step(2)
    log[#log + 1] = tag .. "3"
    coroutine.wait(0.1)   -- frames are 1/30 s
    log[#log + 1] = tag .. "w"
  end, "r")
  t.eq(table.concat(log, ","), "r0", "the first step runs at once")
  t.frames(1, function() t.eq(table.concat(log, ","), "r0,r1") end)
  t.frames(4, function() t.eq(table.concat(log, ","), "r0,r1,r3") end)
  t.frames(8, function()
    t.eq(table.concat(log, ","), "r0,r1,r3,rw")
    done()
  end)
end)

t.case("a stopped routine never resumes", function(done)
  local resumed = false
  local co = coroutine.start(function()
    coroutine.step()
    resumed = true
  end)
  t.ok(coroutine.isWaiting(co))
  coroutine.stop(co)
  t.ok(not coroutine.isWaiting(co))
  t.frames(3, function()
    t.ok(not resumed, "stopped before its frame")
    done()
  end)
end)

t.case("an error in a routine is reported with its traceback", function(done)
  local reported, trace
  local previous = __G__TRACKBACK_ERROR__
  __G__TRACKBACK_ERROR__ = function(prefix, message, tb) reported = prefix .. message; trace = tb end
  coroutine.start(function()
    coroutine.step()
    error("routine broke")
  end)
  t.frames(2, function()
    __G__TRACKBACK_ERROR__ = previous
    t.ok(reported and reported:find("routine broke", 1, true), "reported")
    t.ok(trace and trace:find("stack traceback", 1, true), "with a traceback")
    done()
  end)
end)
