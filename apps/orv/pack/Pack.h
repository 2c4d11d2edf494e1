#pragma once
// `orv pack SRC OUT`: builds an application package from a source folder.
//
// Source folder:
//   package.json   {"identifier": "com.example.game", "version": "1.0.0"}
//   config.json    the engine configuration; its "ab_dirs" decide which
//                  folders are packed one bundle per folder
//   HotRes/**      the assets, by asset path (the file's type follows its
//                  extension: .png/.jpg texture, .wav/.ogg/.flac audio clip,
//                  .mat material, .shader shader, .prefab scene-object
//                  template, anything else a text asset); a skeleton's
//                  "NAME.skel.json" ships as the binary "NAME.skel" and its
//                  material "NAME_Material.mat" as "NAME_Material"
//   Lua/**.lua     the scripts
//   Resources/**   built-in resources
//
// Package (a zip file, or a directory of the same layout):
//   package.json
//   assets/Bundles/<platform>/<bundle path>.bytes   the bundles
//   assets/Bundles/<platform>/<platform>            the manifest bundle
//   assets/Bundles/<platform>/version.json, version_32.json, config.json
//   assets/Bundles/<platform>/src/**.lua
//   assets/Resources/**

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace orv {

enum class PackageFormat { Zip, Directory };

struct PackOptions {
    // The platform name of the resource root and of the manifest bundle.
    std::string platform = "Android";
    PackageFormat format = PackageFormat::Zip;
    // Bundles served by the content server instead of shipped: listed in
    // version.json with type 4 and left out of the package; written to
    // cdnDirectory as "<res>.<md5>" when it is set.
    std::set<std::string> webBundles;
    std::string cdnDirectory;
    // Receives progress lines ("pack: 120/400 files") on long packs.
    std::function<void(const std::string&)> progress;
};

struct PackSummary {
    int bundles = 0;
    int assets = 0;
    int files = 0;  // entries of version.json
};

// Builds the package at `out` (replacing it). False with the reason in
// `error`; nothing is left at `out` then.
bool Pack(const std::string& source, const std::string& out, const PackOptions& options,
          PackSummary& summary, std::string& error);

// The command: prints a summary to standard output, errors to standard
// error; returns the process exit code.
int PackCommand(const std::string& source, const std::string& out, const PackOptions& options);

// The command from its arguments: SRC OUT [--dir] [--platform NAME]
// [--web BUNDLE]... [--cdn DIR]. Prints the usage and returns 2 for bad
// arguments.
int PackCommandLine(const std::vector<std::string>& args);

}  // namespace orv
