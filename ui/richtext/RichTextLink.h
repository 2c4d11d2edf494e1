#pragma once
// Marks a clickable rich-text image with the link text it stands for, so that
// the link handler the click reaches can read it.

#include <string>

#include "engine/scene/Component.h"

namespace orv::ui {

class RichTextLink : public engine::Component {
    ORV_TYPE(RichTextLink, engine::Component)
public:
    std::string linkText;
};

}  // namespace orv::ui
