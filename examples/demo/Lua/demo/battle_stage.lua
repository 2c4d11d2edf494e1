-- The battle's stage: a shore of grass in front of water, a light whose
-- camera casts the fighters' shadows onto the grass, the water mirroring
-- them, and the battle camera that frames both. The camera is the child
-- "Camera" of the cut-scene's root, where the timeline's clips look for it.
local Stage = {}
Stage.__index = Stage

local UNIT_LAYER = LayerMask.NameToLayer("Player")
local WATER_LAYER = LayerMask.NameToLayer("Water")
local DEGREES = math.pi / 180

-- The light looks down 50 degrees, turned 45 to the right: a point h above
-- the grass casts its shadow h / tan 50 along (sin 45, 0, cos 45).
local LIGHT_PITCH, LIGHT_YAW = 50, 45
local LIGHT_FORWARD = {
    x = math.sin(LIGHT_YAW * DEGREES) * math.cos(LIGHT_PITCH * DEGREES),
    y = -math.sin(LIGHT_PITCH * DEGREES),
    z = math.cos(LIGHT_YAW * DEGREES) * math.cos(LIGHT_PITCH * DEGREES),
}

-- The grass begins at the waterline, z = 0; the fighters stand just behind
-- it, near the world's origin, which the battle camera always frames.
Stage.WATERLINE = 0
Stage.KNIGHT_AT = {x = -1.4, y = 0, z = 0.6}
Stage.ENEMY_AT = {x = 1.1, y = 0, z = 0.6}
Stage.ENEMY_SIZE = {x = 0.9, y = 1.6}
Stage.GRASS = {r = 0.55, g = 0.75, b = 0.45, a = 1}
Stage.SKY = {r = 0.5, g = 0.7, b = 0.9, a = 1}
Stage.WATER_SKY = {r = 0.1, g = 0.25, b = 0.35, a = 1}
Stage.ENEMY = {r = 0.85, g = 0.15, b = 0.2, a = 1}
-- A white post far behind the fight, out of the camera's focus.
Stage.POST_AT = {x = 0.2, y = 1.1, z = 9}
Stage.POST_SIZE = {x = 0.3, y = 2.2}
Stage.POST = {r = 0.95, g = 0.95, b = 0.95, a = 1}

local function Add(a, b, s)
    s = s or 1
    return {x = a.x + b.x * s, y = a.y + b.y * s, z = a.z + b.z * s}
end

local function SetLayer(transform, layer)
    transform.sceneObject.layer = layer
    for i = 0, transform.childCount - 1 do
        SetLayer(transform:GetChild(i), layer)
    end
end

-- Made at run time, so given back when the battle ends.
function Stage:Keep(asset)
    self.assets[#self.assets + 1] = asset
    return asset
end

function Stage:Unlit(color, shader)
    local material = self:Keep(Material.New(Shader.Find(shader or "Unlit/Texture")))
    material.color = color
    return material
end

function Stage:Renderer(name, mesh, position, material, layer, parent)
    local object = SceneObject.New(name)
    if parent then
        object.transform:SetParent(parent, false)
        object.transform.localPosition = position
    else
        object.transform.position = position
    end
    object.layer = layer or 0
    object:AddComponent(MeshFilter).sharedMesh = self:Keep(mesh)
    object:AddComponent(MeshRenderer).sharedMaterial = material
    if not parent then
        self.objects[#self.objects + 1] = object
    end
    return object
end

-- The light's camera renders the fighters flat into its texture and the
-- grass is drawn again multiplied by it.
function Stage:Light()
    local centre = {x = 0, y = 0.8, z = Stage.KNIGHT_AT.z}
    local object = SceneObject.New("Light")
    object.transform.position = Add(centre, LIGHT_FORWARD, -8)
    object.transform.eulerAngles = {x = LIGHT_PITCH, y = LIGHT_YAW, z = 0}
    local camera = object:AddComponent(Camera)
    camera.cullingMask = bit.lshift(1, UNIT_LAYER)
    camera.orthographicSize = 4
    camera.farClipPlane = 30
    -- The shadow colour is published when the controller wakes.
    object:SetActive(false)
    object:AddComponent(ShadowCameraCtrl)._shadowColor = {r = 70, g = 70, b = 90, a = 255}
    object:SetActive(true)
    self.objects[#self.objects + 1] = object
end

function Stage:Water()
    local material = self:Unlit({r = 0.9, g = 1, b = 1, a = 1}, "Scene/Water")
    material:SetColor("_SkyColor", Stage.WATER_SKY)
    local water = self:Renderer("Water", Mesh.CreatePlane(20, 10),
        {x = 0, y = 0, z = Stage.WATERLINE - 5}, material, WATER_LAYER)
    self.water = water:AddComponent(WaterReflection)
    self.water.textureSize = 128
    self.water.reflectLayers = bit.lshift(1, UNIT_LAYER)
end

-- The knight from the glTF model; the enemy a flat fighter standing on its
-- feet (its body is the child that casts the shadow).
function Stage:Fighters(knightTemplate)
    self.knight = Object.Instantiate(knightTemplate)
    self.knight.transform.position = Stage.KNIGHT_AT
    SetLayer(self.knight.transform, UNIT_LAYER)
    self.objects[#self.objects + 1] = self.knight

    self.enemy = SceneObject.New("Enemy")
    self.enemy.transform.position = Stage.ENEMY_AT
    self.enemy.layer = UNIT_LAYER
    self.objects[#self.objects + 1] = self.enemy
    local body = self:Renderer("Body", Mesh.CreateQuad(Stage.ENEMY_SIZE.x, Stage.ENEMY_SIZE.y),
        {x = 0, y = Stage.ENEMY_SIZE.y / 2, z = 0}, self:Unlit(Stage.ENEMY), UNIT_LAYER,
        self.enemy.transform)
    body.tag = "ShadowProjector"
    -- Where the damage number is placed.
    local top = SceneObject.New("Top")
    top.transform:SetParent(self.enemy.transform, false)
    top.transform.localPosition = {x = 0, y = Stage.ENEMY_SIZE.y, z = 0}
    self.enemyTop = top.transform
end

-- The root plays the cut-scene; its child "Camera" is the battle camera.
function Stage:Camera()
    self.root = SceneObject.New("Battle")
    self.objects[#self.objects + 1] = self.root
    local object = SceneObject.New("Camera")
    object.transform:SetParent(self.root.transform, false)
    -- It starts high and far to the side and flies in to frame the fight.
    object.transform.position = {x = 5, y = 11, z = -12}
    object.transform.eulerAngles = {x = 35, y = 0, z = 0}
    local camera = object:AddComponent(Camera)
    camera.fieldOfView = 48
    camera.clearFlags = CameraClearFlags.SolidColor
    camera.backgroundColor = Stage.SKY
    camera.cullingMask = LayerMask.GetMask({"Default", "Water", "Scene", "Ground", "Player"})
    -- Before the UI's camera.
    camera.depth = -10
    self.camera = camera
    self.battle = object:AddComponent(BattleCamera)
    self.battle.HeightMin = 7
    self.battle.HeightMax = 12
    self.battle.Margin = 0.3
    -- The fighters' feet are what is framed: the view's centre goes up a
    -- little so that their heads stay well inside.
    self.battle.centerOffset = {x = 0, y = 0.15, z = 0}
    self.battle:CreateCamera()
    self.battle:InitCamera()
    self.volume = object:AddComponent(PostProcessVolume)
    self.profile = self:Keep(PostProcessProfile.New())
    self.profile:AddDepthOfField()
    self.volume.sharedProfile = self.profile
end

function Stage.New(knightTemplate)
    local self = setmetatable({assets = {}, objects = {}}, Stage)
    local grass = self:Renderer("Grass", Mesh.CreatePlane(20, 10),
        {x = 0, y = 0, z = Stage.WATERLINE + 5}, self:Unlit(Stage.GRASS))
    grass.tag = "ShadowReciver"
    self:Renderer("Post", Mesh.CreateQuad(Stage.POST_SIZE.x, Stage.POST_SIZE.y), Stage.POST_AT,
        self:Unlit(Stage.POST))
    self:Water()
    self:Fighters(knightTemplate)
    self:Light()
    self:Camera()
    return self
end

-- The scripts' per-frame report of the fighters, then the camera's step.
function Stage:Frame()
    self.battle:SetHeroTransform(-1, nil, 0, 0)
    self.battle:SetHeroTransform(0, self.knight.transform, 0.6, 1.6)
    self.battle:SetHeroTransform(1, self.enemy.transform, Stage.ENEMY_SIZE.x / 2,
        Stage.ENEMY_SIZE.y)
    self.battle:UpdateCamera(true, false, true)
end

-- Where the shadow of a point falls on the grass.
function Stage.ShadowOf(point)
    return Add(point, LIGHT_FORWARD, -point.y / LIGHT_FORWARD.y)
end

-- The point of the water that shows a point's mirror image, or nil when the
-- image lies beyond the waterline (on the grass).
function Stage:MirrorOf(point)
    local eye = self.camera.transform.position
    local image = {x = point.x, y = -point.y, z = point.z}
    local t = eye.y / (eye.y - image.y)
    local z = eye.z + (image.z - eye.z) * t
    if z > Stage.WATERLINE - 0.2 then
        return nil
    end
    return image
end

-- Both fighters' heads and feet inside the view.
function Stage:Framed()
    local units = {{self.knight.transform, 1.6}, {self.enemy.transform, Stage.ENEMY_SIZE.y}}
    for _, unit in ipairs(units) do
        for _, dy in ipairs({0, unit[2]}) do
            local p = unit[1].position
            local v = self.camera:WorldToViewportPoint({x = p.x, y = p.y + dy, z = p.z})
            if v.x <= 0 or v.x >= 1 or v.y <= 0 or v.y >= 1 or v.z <= 0 then
                return false
            end
        end
    end
    return true
end

-- A shake along the camera's up axis: Shake starts one, Unshake takes the
-- last frame's offset off before the camera's step, ShakeStep adds this
-- frame's and returns its length. The offset flips side every frame and
-- fades over the shake's time: the first frame has the whole amplitude,
-- however long frames are.
function Stage:Shake(amplitude, seconds)
    self.shake = {amplitude = amplitude, seconds = seconds, left = seconds, side = 1,
        offset = {x = 0, y = 0, z = 0}}
end

function Stage:Unshake()
    local shake = self.shake
    if shake then
        local camera = self.camera.transform
        camera.position = Add(camera.position, shake.offset, -1)
        shake.offset = {x = 0, y = 0, z = 0}
    end
end

-- The camera's up axis from its angles (it never rolls).
local function Up(transform)
    local e = transform.eulerAngles
    local p, y = math.rad(e.x), math.rad(e.y)
    return {x = math.sin(y) * math.sin(p), y = math.cos(p), z = math.cos(y) * math.sin(p)}
end

function Stage:ShakeStep(dt)
    local shake = self.shake
    if not shake or shake.left <= 0 then
        return 0
    end
    local s = shake.amplitude * shake.side * shake.left / shake.seconds
    shake.left, shake.side = shake.left - dt, -shake.side
    local camera = self.camera.transform
    shake.offset = Add({x = 0, y = 0, z = 0}, Up(camera), s)
    camera.position = Add(camera.position, shake.offset)
    return math.abs(s)
end

function Stage:Destroy()
    for _, object in ipairs(self.objects) do
        if not Object.IsNull(object) then
            Object.Destroy(object)
        end
    end
    for _, asset in ipairs(self.assets) do
        Object.Destroy(asset)
    end
    self.objects, self.assets = {}, {}
end

return Stage
