#pragma once
// sproto's 0-packing: 8-byte words, each as a bitmap of its non-zero bytes
// followed by them, and runs of dense words copied raw behind FF n.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orv::sproto {

// Packed and unpacked sizes are capped; beyond it packing gives up.
inline constexpr std::size_t kMaxSize = 16 * 1024 * 1024;

std::string Pack(std::string_view bytes);
// The unpacked bytes (a multiple of 8 long), or nullopt for a truncated
// stream or one that would unpack beyond kMaxSize.
std::optional<std::string> Unpack(std::string_view packed);

}  // namespace orv::sproto
