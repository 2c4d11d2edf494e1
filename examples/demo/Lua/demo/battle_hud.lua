-- The battle's UI, from the packed template: a skeletal portrait of the
-- knight playing in a panel that clips it (its banner is wider than the
-- panel), and the damage number (BattleValueItem) that rises over the
-- fighter it was dealt to.
local Hud = {}
Hud.__index = Hud

Hud.TEMPLATE = "ui/windows/battle_hud.prefab"
local PORTRAIT = "fx/portrait"
-- The portrait's skeleton is drawn in skeleton units of 0.01: scaled up
-- to one UI pixel each.
local SKELETON_UNITS = 100

-- From the loaded template, over the battle camera's fighter.
function Hud.New(template, battleCamera, fighter)
    local uiRoot = SceneObject.FindWithTag("LUi")
    local self = setmetatable({}, Hud)
    self.window = UITools.AddChild(uiRoot, template)
    self.uiCamera = uiRoot:GetComponentInChildren(Camera)

    local panel = self.window.transform:Find("portrait")
    self.panel = panel:GetComponent(UIPanel)
    local back = panel:Find("back")
    local face = SceneObject.New("face")
    face.layer = panel.sceneObject.layer
    face.transform:SetParent(panel, false)
    face.transform.localPosition = back.localPosition
    face.transform.localScale = {x = SKELETON_UNITS, y = SKELETON_UNITS, z = 1}
    face:AddComponent(MeshRenderer)
    self.skeleton = face:AddComponent(SkeletonAnimation)
    self.portrait = face:AddComponent(SkelAnim)
    self.portrait.RenderTarget = back:GetComponent(UITexture)
    self.portrait.RenderPanel = self.panel
    self.portrait.targetDelta = 1
    self.portrait:BuildSkeletonDataAsset(PORTRAIT)
    if not self.portrait:hasAnimationName("idle") then
        return nil, PORTRAIT .. " has no idle animation"
    end
    self.portrait:play("idle", 0)
    -- The engine draws by render queue before sorting order, and every UI
    -- draw call has a queue of its own from 3000 up: the skeleton's
    -- material takes one past them to show in front of its panel's back.
    face:GetComponent(MeshRenderer).sharedMaterial.renderQueue = 3500

    local value = self.window.transform:Find("value")
    self.value = value.sceneObject:AddComponent(BattleValueItem)
    self.value:InitTweens()
    self.value.ActorTR = fighter
    self.value.BattleCamera = battleCamera
    self.value.UiCamera = self.uiCamera
    self.value.Height = 40
    self.value.Text = "-128"
    self.valueNode = value:Find("anim_node")
    return self
end

-- The head bone's turn in degrees.
function Hud:HeadTurn()
    return self.skeleton.skeleton:GetBoneWorldRotation("head") or 0
end

function Hud:ShowValue()
    self.value:StartTween()
end

-- A UI point on the screen, in pixels from the bottom left.
function Hud:ScreenPoint(transform)
    return self.uiCamera:WorldToScreenPoint(transform.position)
end

-- The portrait panel's clip on the screen: left, bottom, right, top.
function Hud:PanelRect()
    local corners = self.panel.worldCorners
    local a = self.uiCamera:WorldToScreenPoint(corners[1])
    local b = self.uiCamera:WorldToScreenPoint(corners[3])
    return math.min(a.x, b.x), math.min(a.y, b.y), math.max(a.x, b.x), math.max(a.y, b.y)
end

-- The banner's height on the screen (its bone is 70 skeleton units below
-- the root).
function Hud:BannerY()
    local banner = self.skeleton.transform:TransformPoint({x = 0, y = -0.7, z = 0})
    return self.uiCamera:WorldToScreenPoint(banner).y
end

function Hud:Destroy()
    Object.Destroy(self.window)
end

return Hud
