-- A game window built from the package's template: a title with colour
-- codes, a crest, a row of buttons (laid out by UILayout), a recycling list
-- of 1,000 entries and two chat lines (an inline image, Arabic). A tutorial
-- mask then darkens it all but the battle button: a touch on the dark part
-- reaches nothing, a touch on the button through the mask's hole clicks it,
-- plays the click effect, ends the tutorial and opens an alert; a touch on
-- the alert's button closes it.
local Capture = require("demo.capture")
local Tap = require("demo.tap")
local Chat = require("demo.chat")
local Guide = require("demo.guide")

local Game = {}

local TEMPLATE = "ui/windows/game.prefab"
local CLICK = "audio/sfx/click.wav"
local ENTRIES = 1000
local ITEM = 60

local function Labels(content)
    local shown = {}
    for i = 0, content.childCount - 1 do
        local label = content:GetChild(i):Find("label"):GetComponent(UILabel)
        shown[#shown + 1] = tonumber(label.text:match("%d+"))
    end
    table.sort(shown)
    return shown
end

function Game.AddSteps(steps)
    local window, wrap, content, chat, guide

    steps:Add("game window from a template", function(done)
        local template = ResManager.LoadAsset(TEMPLATE, SceneObject)
        if not template then
            return done(false, TEMPLATE .. " did not load")
        end
        window = UITools.AddChild(SceneObject.FindWithTag("LUi"), template)
        content = window.transform:Find("list/content")
        wrap = content.sceneObject:AddComponent(FlexibleWrapContent)
        wrap.itemSize = ITEM
        -- Data indices run from -1 down: entry n is index -n.
        wrap.minIndex = -ENTRIES
        wrap.maxIndex = -1
        wrap.onInitializeItem = function(item, _, index)
            item.transform:Find("label"):GetComponent(UILabel).text = "Entry " .. -index
        end
        -- The buttons stand in a row, laid out by the scripts.
        local row = window.transform:Find("buttons").sceneObject:AddComponent(UILayout)
        row.direction = UILayoutDirection.HorizontalLayout
        row.gap = {x = 60, y = 0}
        row:Reposition()
        local reason
        chat, reason = Chat.Build(window)
        if not chat then
            return done(false, reason)
        end
        -- The list finds its scroll view once it has started.
        OrvCo.WaitForFrame(1, function()
            wrap:SortBasedOnScrollMovement(true)
        end, "demo.game.started")
        OrvCo.WaitForFrame(2, function()
            local chatOk, chatDetail, chatSpots = Chat.Check(chat, Tap.Camera())
            chat.ok, chat.detail = chatOk, chatDetail
            Capture.Take("game", chatSpots)
            local title = window.transform:Find("title"):GetComponent(UILabel).processedText
            local function at(name)
                return Tap.ScreenPoint(window.transform:Find("buttons/" .. name))
            end
            local battle, bag, chatButton = at("btn_battle"), at("btn_bag"), at("btn_chat")
            -- The 1280x720 layout on this screen: the row's 240-wide
            -- buttons 60 apart, centred 280 below the middle, put the outer
            -- ones 300 UI pixels either side of it.
            local scale = Screen.height / 720
            local function near(p, x, y)
                return math.abs(p.x - (Screen.width / 2 + x * scale)) < 1
                    and math.abs(p.y - (Screen.height / 2 + y * scale)) < 1
            end
            local shown = Labels(content)
            done(title == "Winter Camp, day 3" and near(battle, -300, -280) and near(bag, 0, -280)
                and near(chatButton, 300, -280) and shown[1] == 1,
                string.format("title \"%s\", buttons laid out in a row at x %.1f, %.1f, %.1f "
                    .. "(y %.1f), list shows entries %d to %d", title, battle.x, bag.x,
                    chatButton.x, battle.y, shown[1] or -1, shown[#shown] or -1))
        end, "demo.game.built")
    end)

    steps:Add("chat line with an image and an Arabic line", function(done)
        done(chat.ok, chat.detail)
    end)

    steps:Add("list of 1,000 entries", function(done)
        local scroll = window.transform:Find("list"):GetComponent(UIScrollView)
        -- Less than an item per move, as a drag would go, to the far end.
        local atEnd = Labels(content)
        local moves = 0
        while atEnd[#atEnd] < ENTRIES and moves < ENTRIES * ITEM / 48 + 100 do
            scroll:MoveRelative({x = 0, y = 48, z = 0})
            moves = moves + 1
            atEnd = Labels(content)
        end
        for _ = 1, ENTRIES * ITEM / 2 / 50 do
            scroll:MoveRelative({x = 0, y = -50, z = 0})
        end
        local middle = Labels(content)
        local items = content.childCount
        done(items == 8 and atEnd[#atEnd] == ENTRIES and atEnd[1] == ENTRIES - 7
            and middle[#middle] - middle[1] == 7 and math.abs(middle[1] - (atEnd[1] - ENTRIES / 2)) <= 1,
            string.format("%d items recycled: entries %d to %d at the end, %d to %d half-way back",
                items, atEnd[1] or -1, atEnd[#atEnd] or -1, middle[1] or -1, middle[#middle] or -1))
    end)

    steps:Add("tutorial mask over the battle button", function(done)
        local battle = window.transform:Find("buttons/btn_battle")
        local bag = window.transform:Find("buttons/btn_bag")
        guide = Guide.Show(window, battle)
        local bagClicks = 0
        bag:GetComponent(UIButton):AddOnClick(function() bagClicks = bagClicks + 1 end)
        OrvCo.WaitForFrame(1, function()
            local function widget(transform)
                return transform:GetComponent(UIWidget)
            end
            Capture.Take("guide", Guide.Spots(Tap.Camera(), {widget(battle), "the battle button"}, {
                {widget(bag), "the bag button"},
                {widget(window.transform:Find("buttons/btn_chat")), "the chat button"},
                {widget(content:GetChild(0)), "the list's entries, in a panel of their own"},
            }))
            -- A touch on the dark part, over the bag button.
            Tap.Inject(Tap.ScreenPoint(bag), function()
                done(bagClicks == 0, string.format("hole over the battle button; a touch on the "
                    .. "dark part over the bag button %s", bagClicks == 0 and "reached nothing"
                    or "clicked it"))
            end, "demo.game.dark")
        end, "demo.game.guide")
    end)

    steps:Add("battle button opens an alert", function(done)
        local clicks = 0
        local button = window.transform:Find("buttons/btn_battle")
        local click = ResManager.LoadAsset(CLICK, AudioClip)
        button:GetComponent(UIButton):AddOnClick(function()
            clicks = clicks + 1
            if click then
                AudioManager.Instance:PlayUISFX(click)
            end
            -- The tutorial step is done.
            Object.Destroy(guide)
            guide = nil
            UIManager.ShowConfirmAlert("[ff6644]Battle[-]", "The snow wolves are coming.", "Fight",
                false, function() end, function() end)
        end)
        Tap.On(button, function() return clicks > 0 end, function()
            local alert = UIManager.GetUIComponent("ui_alert")
            if clicks ~= 1 or not alert then
                return done(false, string.format("%d clicks, alert %s", clicks,
                    alert and "open" or "not open"))
            end
            OrvCo.WaitForFrame(1, function()
                local yes = alert.transform:Find("btn_yes")
                Tap.On(yes, function() return not UIManager.IsOpen("ui_alert") end, function()
                    local open = UIManager.IsOpen("ui_alert")
                    done(not open and click ~= nil, string.format("a tap through the mask's hole "
                        .. "clicked the battle button once (%s), ended the tutorial and opened "
                        .. "the alert; a tap on its button %s it",
                        click and "click effect played" or CLICK .. " did not load",
                        open and "left" or "closed"))
                end, "demo.game.yes")
            end, "demo.game.layout")
        end, "demo.game.battle")
    end, 25)

    steps:Add("game window closes", function(done)
        Object.Destroy(window)
        done(true, "destroyed")
    end)
end

return Game
