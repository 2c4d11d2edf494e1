-- Chat in the game window: a line with a player link and an inline image
-- (the package's icon), and a line in Arabic, each a rich-text host with the
-- built-in fonts. The Arabic line runs right to left and sits at the right
-- of its box.
local Capture = require("demo.capture")

local Chat = {}

local ICON = "ui/common/icon.png"
local WIDTH = 570
local SIZE = 26
-- "Welcome, friends" in Arabic.
local ARABIC = "مرحبا بالأصدقاء"

local function ImageOf(host)
    local root = host.transform
    for i = 0, root.childCount - 1 do
        local child = root:GetChild(i)
        if child.name:match("^image") then
            return child:GetComponent(UISprite)
        end
    end
end

-- Builds both lines under the template's "chat" box; nil and the reason when
-- the icon is missing.
function Chat.Build(window)
    local icon = ResManager.LoadAsset(ICON, Texture2D)
    if not icon then
        return nil, ICON .. " did not load"
    end
    local box = window.transform:Find("chat").sceneObject
    local line = UIRichText.Create(box, WIDTH)
    line.transform.localPosition = {x = -WIDTH / 2, y = 65, z = 0}
    line.fontSize = SIZE
    line.depth = 10
    line:RegisterImage("demo", "icon", icon)
    line.text = '<a href="player:7"><font color="#FFD700">Hero</font></a>: <img src="demo/icon">'
        .. " the snow gates are open"
    local arabic = UIRichText.Create(box, WIDTH)
    arabic.transform.localPosition = {x = -WIDTH / 2, y = 5, z = 0}
    arabic.fontSize = SIZE
    arabic.depth = 10
    arabic.text = ARABIC
    line:Refresh()
    arabic:Refresh()
    return {line = line, arabic = arabic, icon = icon}
end

-- A host's block in the picture: from its top left, width wide and as tall
-- as its lines.
local function BlockBox(host, width, camera)
    local t = host.transform
    local a = camera:WorldToScreenPoint(t.position)
    local b = camera:WorldToScreenPoint(t:TransformPoint({x = width, y = -host.size.y, z = 0}))
    return {a.x, Screen.height - a.y, b.x, Screen.height - b.y}
end

-- What the layout says, checked by the scripts, and the spots of the capture
-- that must show it.
function Chat.Check(chat, camera)
    local image = ImageOf(chat.line)
    if not image then
        return false, "the chat line drew no image", {}
    end
    local lineBox = BlockBox(chat.line, chat.line.size.x, camera)
    local imageBox = Capture.Box(image, 0, camera)
    local scale = Screen.height / 720
    -- Inline: after "Hero: " on the line, not at its start, and as large as
    -- the icon.
    local after = (imageBox[1] - lineBox[1]) / scale
    local inline = after > 40 and math.abs(image.width - chat.icon.width) <= 1
    -- The Arabic host's box is its wrap width; its line keeps to the right.
    local arabicBox = BlockBox(chat.arabic, WIDTH, camera)
    local rtl = chat.arabic.size.x > 0 and chat.arabic.size.x < WIDTH / 2
    local spots = {
        {what = "the chat line's image is drawn where its layout puts it",
            box = Capture.Box(image, 1, camera), min = {0, 0, 200}, max = {235, 235, 255}},
        {what = "the Arabic line's letters are at the right of its box",
            box = Capture.Part(arabicBox, 0.7, 0, 1, 1), min = {200, 200, 200},
            max = {255, 255, 255}, mode = "some"},
        {what = "the Arabic line leaves the left of its box empty",
            box = Capture.Part(arabicBox, 0, 0, 0.5, 1), min = {200, 200, 200},
            max = {255, 255, 255}, mode = "none"},
    }
    return inline and rtl, string.format("image %dx%d at %.0f px after the line's start, "
        .. "Arabic line %.0f px wide right to left in %d", image.width, image.height, after,
        chat.arabic.size.x, WIDTH), spots
end

return Chat
