#pragma once
// Template fields of every toolkit component, so windows and other UI can be
// authored as scene-object templates. Declared once; later calls do nothing.

namespace orv::toolkit {

void DeclareToolkitFields();

}  // namespace orv::toolkit
