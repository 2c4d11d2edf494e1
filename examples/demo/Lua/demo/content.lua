-- Talking to the content server directly: the news file beside the bundles.
local cjson = require("cjson.safe")

local Content = {}

function Content.AddSteps(steps, settings)
    local newsUrl = settings.cdnUrl .. "news.json"

    steps:Add("http request", function(done)
        local request = HttpRequest.Request(newsUrl, "GET")
        request:SetTimeout(5)
        request:AddCallback(function(response)
            local news = response.IsSuccess and cjson.decode(response.DataAsText)
            if not news then
                return done(false, string.format("GET %s: status %d, state %d", newsUrl,
                    response.StatusCode, response.ReqState))
            end
            done(true, string.format("GET news.json: %d, \"%s\"", response.StatusCode,
                tostring(news.headline)))
        end)
        request:Send()
    end)

    steps:Add("download a text", function(done)
        ResManager.DownloadString(newsUrl, function(status, text)
            local news = status == DownloadStatus.Success and cjson.decode(text) or nil
            done(news ~= nil, news and (#text .. " bytes through the downloader")
                or ("status " .. tostring(status)))
        end, nil)
    end)
end

return Content
