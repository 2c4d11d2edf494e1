-- Pictures the scripts choose: the next frame as presented, stored as a PNG
-- in the data directory's "captures" folder (run.sh moves them beside
-- audio.wav). Names carry the boot, so both boots keep theirs.
local Capture = {}

-- The boot running now; main sets it.
Capture.boot = 1

function Capture.Take(name)
    CaptureUtils.CaptureScreenPNG(string.format("captures/boot%d_%s.png", Capture.boot, name))
end

return Capture
