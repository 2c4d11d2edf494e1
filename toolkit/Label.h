#pragma once
// A text label. Its text may carry the toolkit's inline colour codes
// ("[RRGGBBAA]text"); the headless toolkit keeps the text as given.

#include <string>

#include "engine/scene/Behaviour.h"

namespace orv::toolkit {

class Label : public engine::Behaviour {
    ORV_TYPE(Label, engine::Behaviour)
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

private:
    std::string _text;
};

}  // namespace orv::toolkit
