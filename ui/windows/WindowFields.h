#pragma once
// Template fields of the framework's windows. Idempotent.

namespace orv {

void DeclareWindowFields();

}  // namespace orv
