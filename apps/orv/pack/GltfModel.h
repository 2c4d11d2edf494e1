#pragma once
// 3D models for `orv pack`: a glTF 2.0 file (.gltf with its buffers and
// images beside it, or a single .glb) of the source folder becomes the
// assets the engine loads from bundles, all in the model's own bundle:
//
//   NAME           SceneObject   the node hierarchy under a root named after
//                                the file, with mesh filters and renderers,
//                                skinned mesh renderers (bones, root bone)
//                                and, when the file has animations, an
//                                Animation component holding every clip
//   NAME_meshM_P   Mesh          primitive P of mesh M (skinned: + "_skinS")
//   NAME_matI      Material      "Unlit/Texture" with the base colour and
//                                texture of material I
//   NAME_texI      Texture2D     the PNG or JPEG of image I
//   NAME_CLIP      AnimationClip each animation, named as in the file
//
// glTF is right-handed with +z towards the viewer; the engine is
// left-handed with +z forward. Positions, normals and translations have z
// negated, rotations x and y negated, matrices are mirrored the same way,
// triangles keep their facing, and texture v runs up (1 - v).
//
// The reader is bounded: file and buffer sizes, counts of nodes, meshes,
// vertices, indices, joints and keys, every index and every accessor's
// bytes are checked, and buffers or images are read only from the model's
// folder. A file that breaks any of it gives one clear error.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Bytes.h"

namespace orv {

struct GltfAsset {
    // Asset path in the source folder's terms ("Models/hero_mesh0_0.mesh").
    std::string assetPath;
    // Bundle entry type ("Mesh", "SceneObject", ...).
    std::string type;
    engine::Bytes bytes;
};

// How the packer names what it makes from an asset path: the bundle it goes
// into and its asset name there (for the template's references).
struct GltfNaming {
    std::function<std::string(const std::string&)> bundleOf;
    std::function<std::string(const std::string&)> nameOf;
};

// The model at `file`, whose asset path is `assetPath`. False with the
// reason in `error`.
bool ReadGltfModel(const std::filesystem::path& file, const std::string& assetPath,
                   const GltfNaming& naming, std::vector<GltfAsset>& out, std::string& error);
// The same from the file's bytes (`binary` for the .glb form); external
// buffers and images are read from `folder` only.
bool ReadGltfModel(const engine::Bytes& bytes, bool binary, const std::filesystem::path& folder,
                   const std::string& assetPath, const GltfNaming& naming,
                   std::vector<GltfAsset>& out, std::string& error);

// Whether the packer reads the file as a model (.gltf or .glb, any case).
bool IsGltfFile(const std::string& assetPath);

}  // namespace orv
