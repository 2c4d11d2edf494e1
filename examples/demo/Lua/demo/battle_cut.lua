-- The hit's cut-scene: a timeline played by the battle's root. Its first
-- clip sets the depth of field of the root's "Camera" (focused on the
-- fighters); a script clip turns a radial blur on over the hit and off
-- again when it ends.
local Cut = {}

-- On the fighters, about 6.8 ahead of the settled camera; a wide aperture
-- and a long lens, so that the far grass and the near water soften.
Cut.FOCUS = {focusDistance = 6.8, aperture = 0.5, focalLength = 85}
Cut.BLUR_AT, Cut.BLUR_FOR = 0.35, 0.9

-- The playing cut-scene (its director, blur and assets), for its script
-- clips.
Cut.active = nil

function Cut.New(root, camera)
    local timeline = TimelineAsset.New()
    local focus = DepthOfFieldPlayableAsset.New()
    focus.focusDistance = Cut.FOCUS.focusDistance
    focus.aperture = Cut.FOCUS.aperture
    focus.focalLength = Cut.FOCUS.focalLength
    local blur = LuaFunctionPlayableAsset.New()
    blur.StartDelegate = "require('demo.battle_cut').Blur(true)"
    blur.CompleteDelegate = "require('demo.battle_cut').Blur(false)"
    timeline:AddClip(focus, 0, Cut.BLUR_AT + Cut.BLUR_FOR)
    timeline:AddClip(blur, Cut.BLUR_AT, Cut.BLUR_FOR)
    local director = root:AddComponent(PlayableDirector)
    director.playOnAwake = false
    director.playableAsset = timeline
    local effect = camera.sceneObject:AddComponent(RadialBlurEffect)
    effect.enabled = false
    effect.center = {x = 0.5, y = 0.55}
    effect.sampleDistance = 0.3
    effect.intensity = 1
    Cut.active = {director = director, effect = effect, assets = {timeline, focus, blur}, blurs = 0}
    return Cut.active
end

function Cut.Blur(on)
    local cut = Cut.active
    if cut then
        cut.effect.enabled = on
        if on then
            cut.blurs = cut.blurs + 1
        end
    end
end

function Cut.Play()
    Cut.active.director:Play()
end

function Cut.Destroy()
    local cut = Cut.active
    if cut then
        cut.director:Stop()
        for _, asset in ipairs(cut.assets) do
            Object.Destroy(asset)
        end
        Cut.active = nil
    end
end

return Cut
