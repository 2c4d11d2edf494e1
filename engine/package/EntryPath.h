#pragma once
// Entry names inside a package: forward slashes, no empty or "." components,
// ".." resolved lexically. A name whose ".." would climb above the package
// root has no normal form.

#include <optional>
#include <string>
#include <string_view>

namespace orv::engine {

// "a//b/./c/../d" gives "a/b/d"; "../x" and "a/../../x" give nothing. A leading
// "/" is ignored (entries are always relative to the package root). The root
// itself normalises to "".
std::optional<std::string> NormalizeEntry(std::string_view entry);

}  // namespace orv::engine
