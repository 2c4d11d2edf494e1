#pragma once
// Ties the text parts to the layers below them that drive them: the rich
// text's device resources to the resource module's reset, its right-to-left
// images to the core's Arabic flag, and the toolkit's text fields to the
// shared soft-keyboard wrapper.

namespace orv {

void WireText();
void UnwireText();

}  // namespace orv
