-- The recipes of the scripts' guide (docs/lua-api.md, "Common tasks"), as a
-- game written from it would use them.
local t = require("orvtest")

t.case("scene objects are made, copied and destroyed", function(done)
  local go = SceneObject.New("Coin")
  t.eq(SceneObject.New().name, "New Object")
  go.transform.localPosition = {x = 1, y = 0, z = 0}
  local copy = Object.Instantiate(go)
  t.eq(copy.transform.localPosition.x, 1)
  Object.Destroy(go)
  t.ok(not Object.IsNull(go), "destroyed at the end of the frame")
  Object.DestroyImmediate(copy)
  t.ok(Object.IsNull(copy))
  t.frames(2, function()
    t.ok(Object.IsNull(go))
    done()
  end)
end)

t.case("data files are written, listed and deleted", function()
  FileUtils.WriteFile("saves/slot1.json", JsonUtils.Encode({level = 3}))
  BinaryUtils.Instance:WriteFile("saves/blob.bin", "\0\1")
  t.eq(JsonUtils.Decode(FileUtils.ReadFileStringInData("saves/slot1.json")).level, 3)
  local names = JsonUtils.Decode(FileUtils.ListFiles("saves"))
  table.sort(names)
  t.eq(table.concat(names, ","), "blob.bin,slot1.json")
  t.ok(FileUtils.DeleteFile("saves/slot1.json"))
  t.ok(not FileUtils.DeleteFile("saves/slot1.json"), "gone")
  t.eq(FileUtils.ReadFileStringInData("saves/slot1.json"), "")
  t.eq(FileUtils.ListFiles("none"), "[]")
end)

t.case("a script in the data resource root is what require finds", function()
  FileUtils.WriteRes("src/guide/patch.lua", "return 'from data'")
  t.eq(FileUtils.DataResFullPath("src/guide/patch.lua"),
       OrvDef.DataResPathNoFileProtocol .. "src/guide/patch.lua")
  t.eq(require("guide.patch"), "from data")
end)

t.case("native modules come only from the framework's table", function()
  t.eq(package.cpath, "")
  t.raises(function() require("nothing_native") end, "module 'nothing_native' not found")
end)
