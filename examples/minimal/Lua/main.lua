-- The minimal package's entry point: one line, then an asset loaded
-- asynchronously from its bundle.
function main()
    print("minimal: main")
    ResManager.LoadAssetAsync("ui/common/icon.png", Texture2D, function(ok, texture, loader)
        if not ok then
            print("minimal: icon failed to load")
            return
        end
        print("minimal: loaded " .. texture.name)
        loader:Release()
    end)
end
