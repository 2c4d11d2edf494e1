#pragma once
// `orv inspect FILE`: lists a bundle's entries (name, type, size), a
// manifest bundle's bundles and their dependencies, or a version.json
// summary. FILE is a plain path or a package location ("game.apk!/assets/...").

#include <ostream>
#include <string>

namespace orv {

// Writes the listing to `out`; false (with a line on `err`) when the file
// is missing or of no known kind.
bool Inspect(const std::string& file, std::ostream& out, std::ostream& err);

// The command: returns the process exit code.
int InspectCommand(const std::string& file);

}  // namespace orv
