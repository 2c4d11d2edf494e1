-- A window with labels and a button: the framework's alert, opened by the
-- scripts. A tap where its button is on screen clicks it, which answers and
-- closes the window.
local Capture = require("demo.capture")
local Tap = require("demo.tap")

local Window = {}

local TITLE = "[ffcc00ff]Winter[-] Road"
local MESSAGE = "The snow gates are open."

function Window.AddSteps(steps)
    steps:Add("window button by touch", function(done)
        local answers, closes = {}, 0
        local alert = UIManager.ShowConfirmAlert(TITLE, MESSAGE, "OK", false,
            function(yes) answers[#answers + 1] = tostring(yes) end,
            function() closes = closes + 1 end)
        if not alert then
            return done(false, "the alert did not open")
        end
        local title = alert.transform:Find("TitleLabel"):GetComponent(UILabel).processedText
        local button = alert.transform:Find("btn_yes")
        -- One frame for the window's layout, then a tap: down, up.
        OrvCo.WaitForFrame(1, function()
            Capture.Take("window")
            local at = Tap.ScreenPoint(button)
            Tap.On(button, function() return #answers > 0 end, function()
                local answer = table.concat(answers, ",")
                local open = UIManager.IsOpen("ui_alert")
                done(answer == "true" and not open and title == "Winter Road",
                    string.format("title \"%s\", tap at (%.0f, %.0f) on its button: answer %s, %s",
                        title, at.x, at.y, answer ~= "" and answer or "none",
                        open and "still open" or "closed"))
            end, "demo.window.tap")
        end, "demo.window.down")
    end, 20)
end

return Window
