-- Packed assets: synchronous and asynchronous loads, and giving the loaders
-- back.
local Assets = {}

local ASYNC = {
    {path = "ui/backgrounds/title.jpg", type = Texture2D, check = function(a) return a.width == 64 and a.height == 32, a.width .. "x" .. a.height .. " JPEG" end},
    {path = "audio/sfx/click.wav", type = AudioClip, check = function(a) return a.length > 0.09 and a.length < 0.11, string.format("%.2f s WAV", a.length) end},
    {path = "audio/music/theme.ogg", type = AudioClip, check = function(a) return a.length > 0.4, string.format("%.2f s OGG", a.length) end},
    {path = "text/lang/items.json", type = TextAsset, check = function(a)
        local items = require("cjson").decode(a.text).items
        return #items == 2, #items .. " items"
    end},
    {path = "prefabs/hero/hero.prefab", type = SceneObject, check = function(a)
        local hero = Object.Instantiate(a)
        local head = hero and hero.transform:Find("Body/Head")
        return head ~= nil, "template instantiated with Body/Head"
    end},
    {path = "models/arm/Arm.prefab", type = SceneObject, check = function(a)
        local arm = Object.Instantiate(a)
        local anim = arm and arm:GetComponent(Animation)
        local knee = arm and arm.transform:Find("Armature/Hip/Knee")
        return anim ~= nil and knee ~= nil and anim:Play("attack"), "glTF character playing its attack clip"
    end},
}

function Assets.AddSteps(steps)
    steps:Add("load synchronously", function(done)
        local icon = ResManager.LoadAsset("ui/common/icon.png", Texture2D)
        if not icon then
            return done(false, "ui/common/icon.png did not load")
        end
        ResManager.LoadAsset("text/lang/en_us.txt", TextAsset, function(ok, text, loader)
            if not ok then
                return done(false, "text/lang/en_us.txt did not load")
            end
            local title = text.text:match("title=([^\n]*)")
            loader:Release()
            done(icon.width == 32 and title ~= nil,
                string.format("icon %dx%d PNG, title \"%s\"", icon.width, icon.height, tostring(title)))
        end)
    end)

    steps:Add("load asynchronously", function(done)
        local pending, details, loaders, failed = #ASYNC, {}, {}, nil
        for i, entry in ipairs(ASYNC) do
            ResManager.LoadAssetAsync(entry.path, entry.type, function(ok, asset, loader)
                if ok and asset then
                    local good, detail = entry.check(asset)
                    details[i] = detail
                    if not good then
                        failed = entry.path .. " looks wrong (" .. tostring(detail) .. ")"
                    end
                    loaders[#loaders + 1] = loader
                else
                    failed = entry.path .. " did not load"
                end
                pending = pending - 1
                if pending == 0 then
                    Assets.loaders = loaders
                    done(failed == nil, failed or table.concat(details, ", "))
                end
            end)
        end
    end)

    steps:Add("release the loaders", function(done)
        local loaders = Assets.loaders or {}
        local before, after = 0, 0
        for _, loader in ipairs(loaders) do
            before = before + loader.RefCount
            loader:Release()
            if not Object.IsNull(loader) then
                after = after + loader.RefCount
            end
        end
        Assets.loaders = nil
        done(#loaders > 0 and after == 0,
            string.format("%d loaders, references %d -> %d", #loaders, before, after))
    end)
end

return Assets
