// Whole-file reads and appends; every file is opened, used and closed within one call.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelterra::text {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Appends `bytes` to the file, creating it when it does not exist. False when the file cannot
// be opened, written or flushed.
bool AppendToFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace pelterra::text
