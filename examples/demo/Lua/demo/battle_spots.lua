-- What the battle's capture must show and where (Capture.Take's spots): a
-- box around each point computed from the battle camera or the UI, and the
-- colours expected there.
local Stage = require("demo.battle_stage")

local Spots = {}
Spots.__index = Spots

local KINDS = {
    knight = {{0, 0, 181}, {139, 255, 255}},
    enemy = {{151, 0, 0}, {255, 89, 99}},
    shadow = {{0, 0, 0}, {89, 109, 255}},
    grass = {{128, 179, 103}, {152, 203, 127}},
    mirror_knight = {{0, 0, 171}, {119, 255, 255}},
    mirror_enemy = {{141, 0, 0}, {255, 89, 255}},
    sparks = {{201, 201, 101}, {255, 255, 255}},
    value = {{201, 91, 0}, {255, 179, 79}},
    portrait = {{181, 0, 151}, {255, 89, 255}},
    face = {{201, 131, 81}, {255, 199, 139}},
    -- Between the grass (140, 191, 115) and the water (23, 64, 89), which a
    -- sharp waterline has no pixel of.
    blend = {{35, 76, 0}, {128, 179, 255}},
    -- The white post (242, 242, 242), blurred into the grass or not.
    post = {{170, 205, 150}, {255, 255, 255}},
    white = {{238, 238, 238}, {255, 255, 255}},
}

function Spots.New(camera)
    return setmetatable({camera = camera, list = {}}, Spots)
end

-- A screen point (pixels from the bottom left); "some" of the box's pixels
-- of that kind unless mode says "all" or "none".
function Spots:Screen(kind, what, p, radius, mode)
    local y = Screen.height - p.y
    self.list[#self.list + 1] = {what = what,
        box = {p.x - radius, y - radius, p.x + radius + 1, y + radius + 1},
        min = KINDS[kind][1], max = KINDS[kind][2], mode = mode or "some"}
end

function Spots:World(kind, what, point, radius, mode)
    self:Screen(kind, what, self.camera:WorldToScreenPoint(point), radius or 2, mode)
end

-- The 3D scene: fighters, their shadows and mirror images, the sparks
-- (thrown at `tip`), and the waterline the blur smears.
function Spots:Scene(stage, tip)
    local knight = stage.knight.transform.position
    local enemy = stage.enemy.transform.position
    -- Left of the knight's sword arm, right of the sparks on the enemy.
    local bodies = {knight = {x = knight.x - 0.2, y = 0.8, z = knight.z},
        enemy = {x = enemy.x + 0.3, y = 1.25, z = enemy.z}}
    for _, name in ipairs({"knight", "enemy"}) do
        local body = bodies[name]
        -- Sparks may fly over the enemy.
        self:World(name, "the " .. name .. "'s body", body, 2, name == "knight" and "all" or "some")
        -- Right of the body's middle, so that the shadow falls clear of it.
        local point = {x = body.x + (name == "knight" and 0.3 or 0.1), y = 1.0, z = body.z}
        local mirrored = {x = body.x, y = 1.2, z = body.z}
        self:World("shadow", "the " .. name .. "'s shadow on the grass", Stage.ShadowOf(point))
        local image = stage:MirrorOf(mirrored)
        if image then
            self:World("mirror_" .. name, "the " .. name .. "'s mirror image in the water", image)
        end
    end
    self:World("grass", "the grass left of the knight is lit",
        {x = knight.x - 1.2, y = 0, z = knight.z + 0.6}, 2, "all")
    self:World("sparks", "the sparks thrown at the sword's tip", tip, 16)
    -- The far post is out of focus: the grass blurs into it, so that no
    -- pixel across it keeps its white (sharp, its middle is white). It
    -- stands near the radial blur's centre, where that blur leaves it sharp.
    local function Post(dx)
        return self.camera:WorldToScreenPoint({x = Stage.POST_AT.x + dx, y = Stage.POST_AT.y,
            z = Stage.POST_AT.z})
    end
    local left, right = Post(-Stage.POST_SIZE.x / 2), Post(Stage.POST_SIZE.x / 2)
    local y = Screen.height - left.y
    local across = {left.x + 1, y - 2, right.x - 1, y + 3}
    self.list[#self.list + 1] = {what = "the far post is there", box = across,
        min = KINDS.post[1], max = KINDS.post[2], mode = "some"}
    self.list[#self.list + 1] = {what = "the depth of field softens the far post's white",
        box = across, min = KINDS.white[1], max = KINDS.white[2], mode = "none"}
    local waterline = stage.camera:WorldToScreenPoint({x = 0, y = 0, z = Stage.WATERLINE})
    for _, x in ipairs({4, Screen.width - 5}) do
        self:Screen("blend", "the blur smears the waterline at the frame's edge",
            {x = x, y = waterline.y}, 3)
    end
end

-- The UI: the damage number, and the portrait's banner inside its panel and
-- cut at the panel's right edge.
function Spots:Hud(hud)
    self:Screen("value", "the damage number over the enemy", hud:ScreenPoint(hud.valueNode), 10)
    local left, bottom, right, top = hud:PanelRect()
    local banner = hud:BannerY()
    self:Screen("portrait", "the portrait's banner inside its panel",
        {x = right - 6, y = banner}, 3, "all")
    self:Screen("portrait", "nothing of the banner right of its panel",
        {x = right + 8, y = banner}, 4, "none")
    self:Screen("face", "the portrait's face",
        {x = (left + right) / 2, y = (bottom + top) / 2 + 10}, 6)
end

return Spots
