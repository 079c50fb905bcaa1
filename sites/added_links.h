// The user's added links, "addedlinks.txt" in the user's data folder (beside a portable
// program): one link per line, only ever appended to.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace pelterra::sites {

inline constexpr char kAddedLinksFileName[] = "addedlinks.txt";

// The file's lines, in file order and unchanged, or the error when it cannot be read.
Result<std::vector<std::string>> ReadAddedLinks(const std::filesystem::path& folder);

// Appends the text that the user typed, followed by CR LF, creating the file, and its folder
// with any missing folder above it, when they do not exist. Every line break in the text is
// written as CR LF. An error when the folder cannot be made or the file cannot be opened or
// written; the caller keeps the text then.
Status AppendAddedLinks(const std::filesystem::path& folder, std::string_view typed_text);

}  // namespace pelterra::sites
