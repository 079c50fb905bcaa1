// Replacing a file's content so that a failure part-way never leaves it truncated or empty.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelterra::items {

// Writes `bytes` to a new temporary file in the target's folder, flushes it to disk and renames
// it over `target`, then flushes the folder. On any failure the temporary file is removed and
// the target keeps its old content (or stays absent). A replaced file keeps its permissions; a
// new one is readable and writable by its owner only. Nothing on success, the reason otherwise
// (the system's error text).
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target,
                                               std::string_view bytes);

}  // namespace pelterra::items
