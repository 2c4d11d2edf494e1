// The preference store as scripts use it.

#include "engine/PreferenceStore.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Each getter is registered twice under one name, told apart by its arguments: for an absent key,
// GetInt(key) gives 0 and GetInt(key, 5) gives 5. The lambdas spell out both forms because a
// function pointer has a single parameter list and carries no default arguments.
void BindPreferenceStore(bind::Registry& registry) {
    using engine::PreferenceStore;
    using S = const std::string&;
    // A result equal to the fallback does not show whether the key exists, since the same value
    // may have been stored. Scripts that need to know the difference should ask HasKey first.
    registry.StaticClass("PreferenceStore", "Typed values by key that outlive the process.")
        .Static(
            "GetInt", [](S key) { return PreferenceStore::GetInt(key); },
            "An integer, or 0 when absent.")
        .Static(
            "GetInt", [](S key, int fallback) { return PreferenceStore::GetInt(key, fallback); },
            "An integer, or the default when absent.")
        .Static("SetInt", &PreferenceStore::SetInt, "Stores an integer.")
        .Static(
            "GetFloat", [](S key) { return PreferenceStore::GetFloat(key); },
            "A number, or 0 when absent.")
        .Static(
            "GetFloat",
            [](S key, float fallback) { return PreferenceStore::GetFloat(key, fallback); },
            "A number, or the default when absent.")
        .Static("SetFloat", &PreferenceStore::SetFloat, "Stores a number.")
        .Static(
            "GetString", [](S key) { return PreferenceStore::GetString(key); },
            "A text, or \"\" when absent.")
        .Static(
            "GetString",
            [](S key, S fallback) { return PreferenceStore::GetString(key, fallback); },
            "A text, or the default when absent.")
        .Static("SetString", &PreferenceStore::SetString, "Stores a text.")
        .Static("HasKey", &PreferenceStore::HasKey, "Whether a value is stored under the key.")
        .Static("DeleteKey", &PreferenceStore::DeleteKey, "Removes the value of the key.");
}

}  // namespace orv
