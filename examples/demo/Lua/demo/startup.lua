-- Start-up as the player sees it: the shell has shown the splash (and no
-- Korean notice for this language) and then the loading window, which is
-- up when the scripts start. Its bar moves while the configured bundles
-- preload and the winter event's bundle downloads as a group; then the
-- window closes.
local Capture = require("demo.capture")

local Startup = {}

local GROUP = "demo.startup"
local WEB_ASSETS = {"events/winter/banner.jpg"}
-- The bar's shown value for a progress p (the loading window's mapping).
local function Shown(p)
    return p * 0.88 + 0.12
end

local function Bar()
    local loading = UIManager.GetUIComponent("ui_loading")
    local bar = loading and loading.transform:Find("progress")
    return bar and bar:GetComponent(UIProgressBar)
end

function Startup.AddSteps(steps)
    steps:Add("start-up windows", function(done)
        local splash = UIManager.IsOpen("ui_splash")
        local notice = UIManager.IsOpen("ui_ko_inform")
        local loading = UIManager.IsOpen("ui_loading")
        done(not splash and not notice and loading and Bar() ~= nil,
            string.format("splash %s, information notice %s, loading window %s",
                splash and "still open" or "shown and closed",
                notice and "open" or "not needed for this language",
                loading and "open" or "missing"))
    end)

    steps:Add("loading bar", function(done)
        local bar = Bar()
        local values = {bar.value}
        local preloaded, download, finished, captured = nil, nil, false, false
        local function sample()
            if finished then
                return
            end
            local v = bar.value
            values[#values + 1] = v
            if not captured and v >= Shown(0.5) then
                captured = true
                Capture.Take("loading")
            end
            if preloaded ~= nil and download ~= nil and math.abs(v - Shown(1)) < 1e-3 then
                finished = true
                local stored = ResManager.IsLocalAsset(WEB_ASSETS[1])
                local rising = true
                for i = 2, #values do
                    rising = rising and values[i] >= values[i - 1]
                end
                return done(preloaded and download == DownloadStatus.Success and rising,
                    string.format("configured bundles %s, web group %s, bar %.2f -> %.2f "
                        .. "over %d frames, %s",
                        preloaded and "preloaded" or "FAILED", download ~= DownloadStatus.Success
                            and "FAILED" or stored and "done, its asset local"
                            or "done, its asset still remote", values[1], v, #values,
                        rising and "never going back" or "going back"))
            end
            OrvCo.WaitForFrame(1, sample, "demo.startup.bar")
        end
        UIManager.SetLoadingMessage("Preloading the common bundles")
        ResManager.PreloadABsAsync(function(ok)
            preloaded = ok
            UIManager.SetLoadingProgress(0.4, 1.5, false)
            UIManager.SetLoadingMessage("Downloading the winter event")
            ResCache.DownloadAssets(GROUP, WEB_ASSETS, function(status)
                download = status
                UIManager.SetLoadingProgress(1, 1.5, false)
            end, function(progress)
                UIManager.SetLoadingProgress(0.4 + 0.6 * progress, 1.5, false)
            end, 0)
        end)
        OrvCo.WaitForFrame(1, sample, "demo.startup.bar")
    end, 20)

    steps:Add("loading window closes", function(done)
        UIManager.Close("ui_loading")
        OrvCo.WaitForFrame(1, function()
            local open = UIManager.IsOpen("ui_loading")
            done(not open, open and "still open" or "closed; the game's own windows take over")
        end, "demo.startup.closed")
    end)
end

return Startup
