-- Taps on widgets: a touch injected where the widget is on screen, or, when
-- the demo runs in a window (config.json's "player_input"), the player's own
-- click, waited for a while before the touch is injected for them.
local Tap = {}

-- Seconds a windowed run waits for the player's click.
local PLAYER_WAIT = 8

Tap.player = false

-- The camera the game's windows are drawn with.
function Tap.Camera()
    return SceneObject.FindWithTag("LUi").transform:Find("Camera"):GetComponent(Camera)
end

-- Where a transform is on screen, in pixels from the lower left.
function Tap.ScreenPoint(transform)
    local p = Tap.Camera():WorldToScreenPoint(transform.position)
    return {x = p.x, y = p.y}
end

-- A touch injected at a screen point, down then up; after() runs two frames
-- later.
function Tap.Inject(at, after, name)
    Input.BeginTouch(0, at)
    OrvCo.WaitForFrame(1, function()
        Input.EndTouch(0, at)
        OrvCo.WaitForFrame(2, after, name .. ".after")
    end, name .. ".up")
end

-- Taps the widget and calls after() once the tap went through; clicked()
-- tells whether the widget has seen the click (for the player's wait).
function Tap.On(transform, clicked, after, name)
    local at = Tap.ScreenPoint(transform)
    if not Tap.player then
        return Tap.Inject(at, after, name)
    end
    print(string.format("demo: click %s (%.0f, %.0f) within %d s", transform.name, at.x, at.y,
        PLAYER_WAIT))
    local waited = 0
    local function poll()
        if clicked() then
            return OrvCo.WaitForFrame(2, after, name .. ".after")
        end
        waited = waited + Time.unscaledDeltaTime
        if waited >= PLAYER_WAIT then
            print("demo: no click; tapping for the player")
            return Tap.Inject(at, after, name)
        end
        OrvCo.WaitForFrame(1, poll, name .. ".poll")
    end
    OrvCo.WaitForFrame(1, poll, name .. ".poll")
end

return Tap
