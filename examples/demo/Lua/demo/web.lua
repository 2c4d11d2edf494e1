-- The winter event's bundle is not in the package: it comes from the
-- content server the first time it is needed and is local from then on.
local Web = {}

local BANNER = "events/winter/banner.jpg"
local NOTICE = "events/winter/notice.txt"
local BUNDLE = "events/winter.bytes"

function Web.AddSteps(steps)
    steps:Add("web bundle is local?", function(done)
        Web.wasLocal = ResManager.IsLocalAsset(BANNER)
        done(true, Web.wasLocal and "yes: in the data directory (the start-up group download or an earlier run)"
            or "no: to be downloaded from the content server")
    end)

    steps:Add("web bundle load", function(done)
        ResManager.LoadAssetAsync(BANNER, Texture2D, function(ok, banner, loader)
            if not ok or not banner then
                return done(false, BANNER .. " did not load")
            end
            local size = banner.width .. "x" .. banner.height
            loader:Release()
            local nowLocal = ResManager.IsLocalAsset(BANNER)
            local inData = FileUtils.IsResInData(BUNDLE)
            local how = Web.wasLocal and "loaded from the data directory"
                or "downloaded, verified and stored in the data directory"
            done(nowLocal and inData, string.format("banner %s JPEG %s (local now: %s)", size, how,
                tostring(nowLocal)))
        end)
    end, 20)

    steps:Add("web bundle second asset", function(done)
        ResManager.LoadAsset(NOTICE, TextAsset, function(ok, notice, loader)
            if not ok or not notice then
                return done(false, NOTICE .. " did not load")
            end
            local line = notice.text:gsub("\n$", "")
            loader:Release()
            done(true, "\"" .. line .. "\"")
        end)
    end)
end

return Web
