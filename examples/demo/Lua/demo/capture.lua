-- Pictures the scripts choose: the next frame as presented, stored as a PNG
-- in the data directory's "captures" folder (run.sh moves them beside
-- audio.wav). Names carry the boot, so both boots keep theirs.
--
-- A capture may carry spots: boxes of the picture where the scripts know
-- what must show (taken from the layout of the frame), written beside it as
-- NAME.json for check_run.py. Each spot is {what, box = {x0, y0, x1, y1}
-- (pixels from the top left, x1 and y1 excluded), min = {r, g, b},
-- max = {r, g, b} (0..255), mode = "all", "some" or "none" of the box's
-- pixels in that range}.
local Capture = {}

-- The boot running now; main sets it.
Capture.boot = 1

local function Quote(s)
    local escaped = s:gsub('[%c"\\]', function(c)
        return string.format("\\u%04x", c:byte())
    end)
    return '"' .. escaped .. '"'
end

local function Numbers(list)
    local out = {}
    for i, v in ipairs(list) do
        out[i] = string.format("%d", math.floor(v + 0.5))
    end
    return "[" .. table.concat(out, ", ") .. "]"
end

local function Json(spots)
    local out = {}
    for i, spot in ipairs(spots) do
        out[i] = string.format('{"what": %s, "box": %s, "min": %s, "max": %s, "mode": %s}',
            Quote(spot.what), Numbers(spot.box), Numbers(spot.min), Numbers(spot.max),
            Quote(spot.mode or "all"))
    end
    return '{"spots": [\n  ' .. table.concat(out, ",\n  ") .. "\n]}\n"
end

function Capture.Take(name, spots)
    local file = string.format("captures/boot%d_%s", Capture.boot, name)
    CaptureUtils.CaptureScreenPNG(file .. ".png")
    if spots then
        FileUtils.WriteFile(file .. ".json", Json(spots))
    end
end

-- Where a widget is in the picture: its box in pixels from the top left,
-- shrunk by inset pixels on every side (edges are filtered).
function Capture.Box(widget, inset, camera)
    local corners = widget.worldCorners
    local a = camera:WorldToScreenPoint(corners[1])
    local b = camera:WorldToScreenPoint(corners[3])
    inset = inset or 0
    return {math.min(a.x, b.x) + inset, Screen.height - math.max(a.y, b.y) + inset,
        math.max(a.x, b.x) - inset, Screen.height - math.min(a.y, b.y) - inset}
end

-- Part of a box, by fractions of its width and height from its top left.
function Capture.Part(box, fx0, fy0, fx1, fy1)
    local w, h = box[3] - box[1], box[4] - box[2]
    return {box[1] + w * fx0, box[2] + h * fy0, box[1] + w * fx1, box[2] + h * fy1}
end

-- A colour range around a colour (0..1 channels), tolerance in 0..255.
function Capture.Near(colour, tolerance)
    local min, max = {}, {}
    for i, c in ipairs({colour.r, colour.g, colour.b}) do
        min[i] = math.max(0, c * 255 - tolerance)
        max[i] = math.min(255, c * 255 + tolerance)
    end
    return min, max
end

return Capture
