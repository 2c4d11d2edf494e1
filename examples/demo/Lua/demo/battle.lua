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

local Battle = {}

local KNIGHT = "models/knight/Knight.prefab"
local HIT_SOUND = "audio/sfx/hit.wav"
-- Frames the camera gets to fly in, at most.
local FLY_FRAMES = 120
-- The enemy walks in until the hit.
local WALK_SPEED = 1.5
-- The shake: this far along the camera's up axis, for this long.
local SHAKE, SHAKE_FOR = 0.12, 0.25
local CAPTURE_AT = Knight.HIT_AT + 0.3
local END_AT = Knight.HIT_AT + 0.9

local function Distance(a, b)
    return math.sqrt((a.x - b.x) ^ 2 + (a.y - b.y) ^ 2 + (a.z - b.z) ^ 2)
end

-- The camera's up axis from its angles (it never rolls).
local function Up(transform)
    local e = transform.eulerAngles
    local p, y = math.rad(e.x), math.rad(e.y)
    return {x = math.sin(y) * math.sin(p), y = math.cos(p), z = math.cos(y) * math.sin(p)}
end

-- What the capture must show and where (Capture.Take's spots): a box
-- around each point computed from the camera or the UI, and the colours
-- expected there.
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
}

local Spots = {}
Spots.__index = Spots

function Spots.New(camera)
    return setmetatable({camera = camera, list = {}}, Spots)
end

-- A screen point (pixels from the bottom left); "some" of the box's pixels
-- of that kind unless mode says "all" or "none".
function Spots:Screen(kind, what, p, radius, mode)
    local y = Screen.height - p.y
    self.list[#self.list + 1] = {what = what, box = {p.x - radius, y - radius, p.x + radius + 1, y + radius + 1},
        min = KINDS[kind][1], max = KINDS[kind][2], mode = mode or "some"}
end

function Spots:World(kind, what, point, radius, mode)
    self:Screen(kind, what, self.camera:WorldToScreenPoint(point), radius or 2, mode)
end

-- The spots of the 3D scene: fighters, shadows, reflections, the sparks.
local function SceneSpots(spots, stage, tip)
    local knight = stage.knight.transform.position
    local enemy = stage.enemy.transform.position
    local body = {x = knight.x - 0.2, y = 0.8, z = knight.z}
    spots:World("knight", "the knight's body", body, 2, "all")
    spots:World("enemy", "the enemy's body", {x = enemy.x, y = 0.8, z = enemy.z}, 2, "all")
    for _, unit in ipairs({{"knight", body}, {"enemy", {x = enemy.x, y = 0.8, z = enemy.z}}}) do
        -- Right of the body's middle, so that the shadow falls clear of it.
        local point = {x = unit[2].x + 0.3, y = 1.0, z = unit[2].z}
        spots:World("shadow", "the " .. unit[1] .. "'s shadow on the grass", Stage.ShadowOf(point))
        local image = stage:MirrorOf({x = unit[2].x, y = 1.2, z = unit[2].z})
        if image then
            spots:World("mirror_" .. unit[1], "the " .. unit[1] .. "'s mirror image in the water", image)
        end
    end
    spots:World("grass", "the grass left of the knight is lit", {x = knight.x - 1.2, y = 0, z = knight.z + 0.6},
        2, "all")
    spots:World("sparks", "the sparks at the sword's tip", tip, 10)
    -- The radial blur smears the waterline far from its centre.
    local waterline = stage.camera:WorldToScreenPoint({x = 0, y = 0, z = Stage.WATERLINE})
    for _, x in ipairs({4, Screen.width - 5}) do
        spots:Screen("blend", "the blur smears the waterline at the frame's edge",
            {x = x, y = waterline.y}, 3)
    end
end

-- The spots of the UI: the damage number, and the portrait's banner inside
-- its panel and cut at the panel's right edge.
local function HudSpots(spots, hud)
    spots:Screen("value", "the damage number over the enemy", hud:ScreenPoint(hud.valueNode), 10)
    local left, bottom, right, top = hud:PanelRect()
    local banner = hud.uiCamera:WorldToScreenPoint(hud.skeleton.transform:TransformPoint({x = 0, y = -0.7, z = 0}))
    spots:Screen("portrait", "the portrait's banner inside its panel", {x = right - 6, y = banner.y}, 3, "all")
    spots:Screen("portrait", "nothing of the banner right of its panel", {x = right + 8, y = banner.y}, 4, "none")
    spots:Screen("face", "the portrait's face", {x = (left + right) / 2, y = (bottom + top) / 2 + 10}, 6)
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
        local controller, sparks, sound, arm = Knight.Arm(stage.knight, hitClip)
        local hud, err = Hud.New(hudTemplate, stage.camera, stage.enemyTop)
        if not hud then
            stage:Destroy()
            Release(loaders)
            return done(false, err)
        end
        local cut = Cut.New(stage.root, stage.camera)

        local failures = {}
        local function Expect(ok, what)
            if not ok then
                failures[#failures + 1] = what
            end
            return ok
        end
        local facts = {}
        local phase, frames, t = "fly", 0, 0
        local settled, framedAt
        local shake = {left = 0, offset = {x = 0, y = 0, z = 0}, largest = 0}
        local hitAt, sparksBefore, placed, rise, lastY, valueFrom, hitTip
        local enemyStart, heads = nil, {}
        local spots = Spots.New(stage.camera)
        local tick

        local function Finish()
            UpdateBeat:Remove(tick)
            local playing = sound.ci and sound.ci.Au and sound.ci.Clip == hitClip
            Expect(playing, "the hit's sound played through the audio manager")
            Expect(Cut.active.blurs == 1, "the timeline's script clip turned the blur on once")
            Expect(not Cut.active.effect.enabled, "the blur is off after its clip")
            local focus = stage.volume.profile.focusDistance
            Expect(math.abs(focus - Cut.FOCUS.focusDistance) < 1e-4 and math.abs(stage.volume.profile.aperture - Cut.FOCUS.aperture) < 1e-4,
                "the timeline set the camera's depth of field")
            Expect(shake.offset.y == 0 and shake.largest <= SHAKE + 1e-4 and shake.largest > SHAKE * 0.5,
                "the shake stays within its amplitude and ends")
            Expect(stage:Framed(), "both fighters stay framed")
            Expect(math.abs(heads[1] - heads[2]) > 2, "the portrait's head turns between two frames")
            local detail = string.format("camera settled in %d frames at (%.2f, %.2f, %.2f) framing both; "
                .. "sparks %d before the hit, %d after; sound %s; shake up to %.3f; "
                .. "value rose %.0f px over the enemy, who moved %.0f px; portrait head %.1f -> %.1f deg; "
                .. "focus %.1f, blur %d time(s)",
                framedAt or -1, settled.x, settled.y, settled.z, sparksBefore or -1, facts.sparks or -1,
                playing and "playing" or "silent", shake.largest, rise or 0, facts.enemyMoved or 0,
                heads[1] or 0, heads[2] or 0, focus, Cut.active.blurs)
            Cut.Destroy()
            hud:Destroy()
            stage:Destroy()
            Release(loaders)
            done(#failures == 0, #failures == 0 and detail or ("failed: " .. table.concat(failures, "; ")
                .. " (" .. detail .. ")"))
        end

        tick = function(dt)
            frames = frames + 1
            local camera = stage.camera.transform
            -- The shake of the last frame comes off before the camera's step.
            camera.position = {x = camera.position.x - shake.offset.x, y = camera.position.y - shake.offset.y,
                z = camera.position.z - shake.offset.z}
            shake.offset = {x = 0, y = 0, z = 0}
            local before = camera.position
            stage:Frame()
            if phase == "fly" then
                if frames > 5 and Distance(before, camera.position) < 1e-4 then
                    settled, framedAt = camera.position, frames
                    Expect(stage:Framed(), "the battle camera frames both fighters")
                    phase, t = "attack", 0
                    enemyStart = stage.camera:WorldToScreenPoint(stage.enemyTop.position)
                    heads[1] = hud:HeadTurn()
                    controller:Restart(Knight.CLIP, true)
                    Cut.Play()
                elseif frames > FLY_FRAMES then
                    Expect(false, "the battle camera settles")
                    settled = camera.position
                    return Finish()
                end
                return
            end
            t = t + dt
            local enemy = stage.enemy.transform
            if not hitAt then
                if sparks.particleCount > 0 or t >= Knight.HIT_AT then
                    hitAt = t
                    hitTip = Knight.Tip(arm)
                    sparksBefore = sparksBefore or 0
                    shake.left = SHAKE_FOR
                    hud:ShowValue()
                else
                    sparksBefore = sparks.particleCount
                    enemy.position = {x = enemy.position.x - WALK_SPEED * dt, y = 0, z = enemy.position.z}
                end
            end
            if hitAt and not placed then
                -- The value is placed when its tween starts, over the enemy
                -- as it stands then: the first frame it moves.
                local v = hud:ScreenPoint(hud.value.transform)
                local e = stage.camera:WorldToScreenPoint(stage.enemyTop.position)
                if valueFrom and (math.abs(v.x - valueFrom.x) > 0.5 or math.abs(v.y - valueFrom.y) > 0.5) then
                    placed = v
                    facts.enemyMoved = math.abs(e.x - enemyStart.x)
                    Expect(math.abs(v.x - e.x) < 6 and v.y > e.y, "the value is placed over the enemy")
                    Expect(facts.enemyMoved > 10, "the enemy moves")
                    lastY, rise = hud:ScreenPoint(hud.valueNode).y, 0
                end
                valueFrom = v
            elseif placed then
                local y = hud:ScreenPoint(hud.valueNode).y
                Expect(y >= lastY - 1e-3, "the value keeps rising")
                rise, lastY = rise + (y - lastY), y
            end
            if shake.left > 0 then
                shake.left = shake.left - dt
                if shake.left > 0 then
                    local up = Up(camera)
                    local s = SHAKE * math.sin((SHAKE_FOR - shake.left) * 70)
                    shake.offset = {x = up.x * s, y = up.y * s, z = up.z * s}
                    shake.largest = math.max(shake.largest, math.abs(s))
                    camera.position = {x = camera.position.x + shake.offset.x,
                        y = camera.position.y + shake.offset.y, z = camera.position.z + shake.offset.z}
                end
            end
            if t >= CAPTURE_AT and not facts.captured then
                facts.captured = true
                facts.sparks = sparks.particleCount
                Expect(facts.sparks > 0 and sparksBefore == 0, "the clip's record threw the sparks at the hit")
                Expect(Cut.active.effect.enabled, "the blur is on over the hit")
                Expect(rise and rise > 5, "the value rises")
                heads[2] = hud:HeadTurn()
                SceneSpots(spots, stage, hitTip)
                HudSpots(spots, hud)
                Capture.Take("battle", spots.list)
            end
            if t >= END_AT then
                Finish()
            end
        end
        UpdateBeat:Add(tick)
    end, 20)
end

return Battle
