-- The minimal package's entry point: one line, then an asset loaded
-- asynchronously from its bundle and shown as a sprite in front of a
-- camera.
function main()
    print("minimal: main")
    ResManager.LoadAssetAsync("ui/common/icon.png", Texture2D, function(ok, texture, loader)
        if not ok then
            print("minimal: icon failed to load")
            return
        end
        print("minimal: loaded " .. texture.name)
        -- An orthographic camera two units high, looking along +z.
        local camera = OrvUtils.CreateCamera("MainCamera", "MainCamera")
        camera.orthographic = true
        camera.orthographicSize = 1
        camera.clearFlags = CameraClearFlags.SolidColor
        camera.backgroundColor = { r = 0.1, g = 0.1, b = 0.15, a = 1 }
        camera.transform.position = { x = 0, y = 0, z = -10 }
        -- The icon, one unit wide, right of the centre. The loader stays
        -- held while the sprite shows its texture.
        local icon = SceneObject.New("Icon")
        icon.transform.position = { x = 0.5, y = 0, z = 0 }
        local renderer = icon:AddComponent(SpriteRenderer)
        renderer.sprite = Sprite.Create(texture,
            { x = 0, y = 0, width = texture.width, height = texture.height },
            { x = 0.5, y = 0.5 }, texture.height)
        minimalIconLoader = loader
        -- The game's first picture is up: the framework's loading window goes.
        UIManager.Close("ui_loading")
    end)
end
