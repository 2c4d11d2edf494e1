-- The battle: the battle camera flies in and frames the knight (a skinned
-- glTF model) and the enemy on a shore with their shadows and their mirror
-- images in the water. The knight's attack clip throws sparks and plays the
-- hit's sound as the sword comes down on the enemy, who is walking in: the
-- camera shakes, the damage number rises over the enemy and a cut-scene
-- timeline focuses the camera and blurs the frame around the hit. The
-- knight's skeletal portrait plays in a clipping panel of the UI. One
-- capture, with the spots it must show.
local Capture = require("demo.capture")
local Stage = require("demo.battle_stage")
local Knight = require("demo.battle_knight")
local Hud = require("demo.battle_hud")
local Cut = require("demo.battle_cut")
local Spots = require("demo.battle_spots")

local Battle = {}

local KNIGHT = "models/knight/Knight.prefab"
local HIT_SOUND = "audio/sfx/hit.wav"
-- Frames the camera gets to fly in, at most.
local FLY_FRAMES = 120
-- The enemy walks in until the hit.
local WALK_SPEED = 1.5
-- The shake: this far along the camera's up axis, for this long.
local SHAKE, SHAKE_FOR = 0.12, 0.25
-- Seconds after the hit.
local CAPTURE_AFTER, END_AFTER = 0.3, 0.9
-- Frames after the hit before the capture, at least: the damage number's
-- tween first moves it after the scripts' update of the frame that follows
-- the hit, and on a loaded machine that one frame can last CAPTURE_AFTER.
local CAPTURE_FRAMES = 2

local function Distance(a, b)
    return math.sqrt((a.x - b.x) ^ 2 + (a.y - b.y) ^ 2 + (a.z - b.z) ^ 2)
end

-- Loads an asset now; its loader goes into `loaders`, given back at the end.
local function Load(loaders, path, type)
    local loaded
    ResManager.LoadAsset(path, type, function(ok, asset, loader)
        if loader then
            loaders[#loaders + 1] = loader
        end
        loaded = ok and asset or nil
    end)
    return loaded
end

local function Release(loaders)
    for _, loader in ipairs(loaders) do
        loader:Release()
    end
end

-- One fight, stepped frame by frame: the camera flies in, then the attack.
local Fight = {}
Fight.__index = Fight

function Fight:Expect(ok, what)
    if not ok then
        self.failures[#self.failures + 1] = what
    end
    return ok
end

function Fight:Fly()
    local camera = self.stage.camera.transform
    if self.frames > 5 and Distance(self.before, camera.position) < 1e-4 then
        self.settled, self.framedAt = camera.position, self.frames
        self:Expect(self.stage:Framed(), "the battle camera frames both fighters")
        self.phase, self.t = "attack", 0
        self.enemyStart = self.stage.camera:WorldToScreenPoint(self.stage.enemyTop.position)
        self.controller:Restart(Knight.CLIP, true)
        Cut.Play()
    elseif self.frames > FLY_FRAMES then
        self:Expect(false, "the battle camera settles")
        self.settled = camera.position
        self:Finish()
    end
end

-- Until the hit the enemy walks in; at the hit the camera shakes and the
-- damage number starts.
function Fight:Hit(dt)
    local enemy = self.stage.enemy.transform
    if self.sparks.particleCount > 0 or self.t >= Knight.HIT_AT then
        self.hitAt, self.hitTip = self.t, Knight.Tip(self.arm)
        self.sparksBefore = self.sparksBefore or 0
        self.stage:Shake(SHAKE, SHAKE_FOR)
        self.hud:ShowValue()
    else
        self.sparksBefore = self.sparks.particleCount
        enemy.position = {x = enemy.position.x - WALK_SPEED * dt, y = 0, z = enemy.position.z}
    end
end

-- The value is placed when its tween starts, over the enemy as it stands
-- then (the first frame it moves); then it rises.
function Fight:FollowValue()
    local hud = self.hud
    if not self.placed then
        local v = hud:ScreenPoint(hud.value.transform)
        local e = self.stage.camera:WorldToScreenPoint(self.stage.enemyTop.position)
        local from = self.valueFrom
        if from and (math.abs(v.x - from.x) > 0.5 or math.abs(v.y - from.y) > 0.5) then
            self.placed = v
            self.enemyMoved = math.abs(e.x - self.enemyStart.x)
            self:Expect(math.abs(v.x - e.x) < 6 and v.y > e.y, "the value is placed over the enemy")
            self:Expect(self.enemyMoved > 10, "the enemy moves")
            self.lastY, self.rise = hud:ScreenPoint(hud.valueNode).y, 0
        end
        self.valueFrom = v
    else
        local y = hud:ScreenPoint(hud.valueNode).y
        self:Expect(y >= self.lastY - 1e-3, "the value keeps rising")
        self.rise, self.lastY = self.rise + (y - self.lastY), y
    end
end

function Fight:Capture()
    self.captured = true
    self.sparksAfter = self.sparks.particleCount
    self:Expect(self.sparksAfter > 0 and self.sparksBefore == 0,
        "the clip's record threw the sparks at the hit")
    self:Expect(Cut.active.effect.enabled, "the blur is on over the hit")
    self:Expect(self.hud.valueNode.localPosition.y > 5, "the value rises")
    local spots = Spots.New(self.stage.camera)
    spots:Scene(self.stage, self.hitTip)
    spots:Hud(self.hud)
    Capture.Take("battle", spots.list)
end

function Fight:Attack(dt)
    self.t = self.t + dt
    local head = self.hud:HeadTurn()
    self.headLow = math.min(self.headLow or head, head)
    self.headHigh = math.max(self.headHigh or head, head)
    if not self.hitAt then
        self:Hit(dt)
    end
    if self.hitAt then
        self:FollowValue()
        self.framesSinceHit = (self.framesSinceHit or -1) + 1
    end
    self.shaken = math.max(self.shaken, self.stage:ShakeStep(dt))
    local since = self.hitAt and self.t - self.hitAt or 0
    local shown = since >= CAPTURE_AFTER and (self.framesSinceHit or 0) >= CAPTURE_FRAMES
    if shown and not self.captured then
        self:Capture()
    end
    if since >= END_AFTER and self.captured then
        self:Finish()
    end
end

function Fight:Step(dt)
    self.frames = self.frames + 1
    self.stage:Unshake()
    self.before = self.stage.camera.transform.position
    self.stage:Frame()
    if self.phase == "fly" then
        self:Fly()
    else
        self:Attack(dt)
    end
end

function Fight:Finish()
    UpdateBeat:Remove(self.Step, self)
    local stage, cut = self.stage, Cut.active
    local ci = self.sound.ci
    local playing = ci and ci.Au and ci.Clip == self.hitClip
    self:Expect(playing, "the hit's sound played through the audio manager")
    self:Expect(cut.blurs == 1, "the timeline's script clip turned the blur on once")
    self:Expect(not cut.effect.enabled, "the blur is off after its clip")
    local dof = stage.volume.profile
    self:Expect(math.abs(dof.focusDistance - Cut.FOCUS.focusDistance) < 1e-4
        and math.abs(dof.aperture - Cut.FOCUS.aperture) < 1e-4,
        "the timeline set the camera's depth of field")
    self:Expect(stage.shake and stage.shake.left <= 0 and math.abs(self.shaken - SHAKE) < 1e-4,
        "the shake reaches its amplitude, no more, and ends")
    self:Expect(stage:Framed(), "both fighters stay framed")
    self:Expect((self.rise or 0) > 15, "the value rose over the enemy")
    -- Over 0.7 s of its 2 s sway the head turns 10 degrees at least.
    self:Expect((self.headHigh or 0) - (self.headLow or 0) > 5,
        "the portrait's head turns between frames")
    local s = self.settled
    local detail = string.format("camera settled in %d frames at (%.2f, %.2f, %.2f) framing "
        .. "both; sparks %d before the hit, %d after; sound %s; shake up to %.3f; value rose "
        .. "%.0f px over the enemy, who moved %.0f px; portrait head between %.1f and %.1f "
        .. "deg; focus %.1f, blur %d time(s)",
        self.framedAt or -1, s.x, s.y, s.z, self.sparksBefore or -1, self.sparksAfter or -1,
        playing and "playing" or "silent", self.shaken, self.rise or 0, self.enemyMoved or 0,
        self.headLow or 0, self.headHigh or 0, dof.focusDistance, cut.blurs)
    Cut.Destroy()
    self.hud:Destroy()
    stage:Destroy()
    Release(self.loaders)
    local ok = #self.failures == 0
    self.done(ok, ok and detail or ("failed: " .. table.concat(self.failures, "; ")
        .. " (" .. detail .. ")"))
end

function Battle.AddSteps(steps)
    steps:Add("battle", function(done)
        local loaders = {}
        local template = Load(loaders, KNIGHT, SceneObject)
        local hitClip = Load(loaders, HIT_SOUND, AudioClip)
        local hudTemplate = Load(loaders, Hud.TEMPLATE, SceneObject)
        if not template or not hitClip or not hudTemplate then
            Release(loaders)
            return done(false, "the knight, its sound or the battle's UI did not load")
        end
        local stage = Stage.New(template)
        local hud, err = Hud.New(hudTemplate, stage.camera, stage.enemyTop)
        if not hud then
            stage:Destroy()
            Release(loaders)
            return done(false, err)
        end
        local fight = setmetatable({done = done, loaders = loaders, stage = stage, hud = hud,
            hitClip = hitClip, failures = {}, phase = "fly", frames = 0, shaken = 0}, Fight)
        local material
        fight.controller, fight.sparks, fight.sound, fight.arm, material =
            Knight.Arm(stage.knight, hitClip)
        stage:Keep(material)
        Cut.New(stage.root, stage.camera)
        UpdateBeat:Add(fight.Step, fight)
    end, 20)
end

return Battle
