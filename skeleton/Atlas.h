#pragma once
// Texture atlases in our text form. A page line starts a page, a region
// line a region on the last page; indented "key: values" lines describe
// the entry above them:
//
//   page: hero.png
//     size: 256, 128
//     filter: Linear, Linear
//     wrap: ClampToEdge, ClampToEdge
//   region: head
//     bounds: 0, 0, 64, 64        x, y from the page's top left; w, h
//     orig: 70, 70                size before whitespace was trimmed
//     offset: 3, 3                trimmed image's place in the original, from the bottom left
//     rotate: 90                  stored turned 90 degrees clockwise (or 0)
//
// Blank lines and lines starting with "#" are ignored.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace orv::engine {
class Material;
}

namespace orv::skeleton {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { ClampToEdge, Repeat, MirroredRepeat };

struct AtlasPage {
    std::string name;
    int width = 0;
    int height = 0;
    TextureFilter minFilter = TextureFilter::Linear;
    TextureFilter magFilter = TextureFilter::Linear;
    TextureWrap uWrap = TextureWrap::ClampToEdge;
    TextureWrap vWrap = TextureWrap::ClampToEdge;
    // The material that draws this page; set by whoever binds the atlas.
    engine::Ref<engine::Material> rendererObject;
};

struct AtlasRegion {
    std::string name;
    std::shared_ptr<AtlasPage> page;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int originalWidth = 0;
    int originalHeight = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    bool rotate = false;
    // Texture coordinates with v up (0 at the page's bottom): v is the
    // region's top edge, v2 its bottom edge.
    float u = 0.0f;
    float v = 1.0f;
    float u2 = 1.0f;
    float v2 = 0.0f;

    // Recomputes u, v, u2, v2 from the rectangle and the page size.
    void UpdateUVs();
};

class Atlas {
public:
    // Pages and regions of `text`, or nothing with the line and reason in `error`.
    static std::optional<Atlas> Parse(std::string_view text, std::string& error);

    const std::vector<std::shared_ptr<AtlasPage>>& Pages() const { return _pages; }
    const std::vector<std::shared_ptr<AtlasRegion>>& Regions() const { return _regions; }
    std::shared_ptr<AtlasRegion> FindRegion(std::string_view name) const;

private:
    std::vector<std::shared_ptr<AtlasPage>> _pages;
    std::vector<std::shared_ptr<AtlasRegion>> _regions;
};

}  // namespace orv::skeleton
