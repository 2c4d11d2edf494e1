-- The tutorial mask over the game window: everything darkened but a hole
-- over one button, in a panel above the window's own (the list's too).
-- Touches on the hole pass through to the button; touches on the dark part
-- are caught.
local Capture = require("demo.capture")

local Guide = {}

-- As large as the window's background, so it covers the whole screen.
local WIDTH, HEIGHT = 1290, 730
local MARGIN, RADIUS = 12, 18
-- Its red channel is what the hit test reads: above the threshold it
-- catches, the holes' 0 lets through.
local DARK = {r = 0.06, g = 0.08, b = 0.14, a = 0.75}

-- An opaque rounded rectangle on a transparent texture: the hole's shape.
local function RoundedHole(w, h, r)
    local texture = Texture2D.New(w, h)
    local solid = {r = 1, g = 1, b = 1, a = 1}
    for y = 0, h - 1 do
        for x = 0, w - 1 do
            local dx = math.max(r - x, x - (w - 1 - r), 0)
            local dy = math.max(r - y, y - (h - 1 - r), 0)
            if dx * dx + dy * dy <= r * r then
                texture:SetPixel(x, y, solid)
            end
        end
    end
    texture:Apply()
    return texture
end

-- Covers the window, with a hole over the button (anywhere in it).
function Guide.Show(window, button)
    local object = UITools.AddChild(window)
    object.name = "guide"
    object:AddComponent(UIPanel).depth = 520
    local maskObject = UITools.AddChild(object)
    maskObject.name = "mask"
    local widget = maskObject:AddComponent(UITexture)
    widget:SetDimensions(WIDTH, HEIGHT)
    widget.raycastTarget = true
    local mask = maskObject:AddComponent(GuideMask)
    mask.defaultColor = DARK
    local face = button:GetComponent(UIWidget)
    local at = window.transform:InverseTransformPoint(button.position)
    local w, h = face.width + 2 * MARGIN, face.height + 2 * MARGIN
    -- Mask pixels count from its lower-left corner.
    mask:AddMask(math.floor(at.x - w / 2 + WIDTH / 2), math.floor(at.y - h / 2 + HEIGHT / 2),
        RoundedHole(w, h, RADIUS), 1, 1)
    mask:DrawMask()
    maskObject:AddComponent(GuideHitCheck).clipTrans = maskObject.transform
    return object
end

-- A widget's colour as the frame shows it under the mask's dark part.
function Guide.Darkened(colour)
    local a = DARK.a
    return {r = colour.r * (1 - a) + DARK.r * a, g = colour.g * (1 - a) + DARK.g * a,
        b = colour.b * (1 - a) + DARK.b * a}
end

-- Spots of a capture with the mask shown: the widget in the hole as bright
-- as without the mask, the others darkened. Widgets come with what they are
-- ({widget, "the battle button"}).
function Guide.Spots(camera, hole, darkened)
    local function strip(widget)
        -- A strip at its left, clear of its label.
        return Capture.Part(Capture.Box(widget, 1, camera), 0.02, 0.1, 0.16, 0.9)
    end
    local min, max = Capture.Near(hole[1].color, 20)
    local spots = {{what = "the hole leaves " .. hole[2] .. " undarkened", box = strip(hole[1]),
        min = min, max = max}}
    for _, entry in ipairs(darkened) do
        min, max = Capture.Near(Guide.Darkened(entry[1].color), 20)
        spots[#spots + 1] = {what = "the mask darkens " .. entry[2], box = strip(entry[1]),
            min = min, max = max}
    end
    return spots
end

return Guide
