#pragma once
// The resolved location of a resource: the full location built from the root
// that was tested, and which root that was.

#include <string>
#include <utility>

#include "res/PathType.h"

namespace orv {

class ResInfo {
public:
    ResInfo(std::string url, orv::PathType pathType) : Url(std::move(url)), PathType(pathType) {}

    std::string Url;
    orv::PathType PathType;
};

}  // namespace orv
