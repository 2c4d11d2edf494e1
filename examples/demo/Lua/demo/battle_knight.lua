-- The knight's attack: its clip's record (a ClipParticlePair) starts a
-- burst of sparks at the sword's tip and the hit's sound through the audio
-- manager when the sword comes down, HIT_AT seconds into the clip.
local Knight = {}

Knight.CLIP = "attack"
Knight.HIT_AT = 0.4
Knight.SPARK = {r = 1, g = 0.95, b = 0.55, a = 1}
-- Where the tip of the sword is on the arm bone.
local TIP = {x = 1.25, y = 0, z = -0.05}

local function Sparks(arm)
    local object = SceneObject.New("sparks")
    object.transform:SetParent(arm, false)
    object.transform.localPosition = TIP
    -- Not on the fighters' layer: the sparks cast no shadow and the water
    -- does not mirror them.
    object.layer = LayerMask.NameToLayer("Default")
    local sparks = object:AddComponent(ParticleSystem)
    sparks.playOnAwake = false
    sparks.loop = false
    sparks.duration = 0.6
    sparks.randomSeed = 7
    sparks.rateOverTime = 0
    sparks:AddBurst(0, 40)
    sparks.startLifetime = 1
    sparks.startSpeed = 1.2
    sparks.startSize = 0.16
    sparks.startColor = Knight.SPARK
    sparks.gravityModifier = 0.4
    sparks.shape = ParticleShape.Sphere
    sparks.shapeRadius = 0.05
    -- The sparks fly on where they were thrown, not with the sword.
    sparks.simulationSpace = ParticleSimulationSpace.World
    -- Opaque, so that the sparks are in the depth the depth of field reads
    -- (see-through particles leave the grass's depth behind them).
    local material = Material.New(Shader.Find("Unlit/Texture"))
    material.color = Knight.SPARK
    object:AddComponent(ParticleSystemRenderer).sharedMaterial = material
    local effect = object:AddComponent(ParticleController)
    effect.particles = {sparks}
    return sparks, effect, material
end

-- Sets up the controller on the knight; returns it with the spark system,
-- the sound's pair, the arm bone and the sparks' material (made here, to be
-- destroyed with the fight).
function Knight.Arm(knight, hitClip)
    local arm = knight.transform:Find("Armature/Hip/Arm")
    local sparks, effect, material = Sparks(arm)
    local controller = knight:AddComponent(AnimParticleController)
    controller.anime = knight:GetComponent(Animation)
    local record = ClipParticlePair.New(Knight.CLIP)
    local spark = ParticleDelayPair.New()
    spark.delayDuration = Knight.HIT_AT
    spark.particleConfig = effect
    local sound = AudioPair.New()
    sound.delayDuration = Knight.HIT_AT
    sound.source = hitClip
    record.particles = {spark}
    record.audios = {sound}
    controller.clips = {record}
    return controller, sparks, sound, arm, material
end

-- The tip of the sword in the world.
function Knight.Tip(arm)
    return arm:TransformPoint(TIP)
end

return Knight
