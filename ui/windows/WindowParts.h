#pragma once
// Small pieces the windows share: texts into labels and buttons that may be
// missing from a template, and the composite format of window texts.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "toolkit/UILabel.h"

namespace orv::windows {

void SetText(const engine::Ref<toolkit::UILabel>& label, const std::string& text);
// The button's label text (the toolkit's setter, style 1).
void SetButtonText(const engine::Ref<engine::SceneObject>& button, const std::string& text);
void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown);
void SetLocalX(const engine::Ref<engine::SceneObject>& object, float x);

// "{0}", "{1}", ... replaced by the arguments; placeholders without an
// argument, and anything else in braces, stay as written (the format may
// come from a server).
std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);

}  // namespace orv::windows
