// The user's added links, "addedlinks.txt": one link per line, only ever appended to.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelterra::sites {

inline constexpr char kAddedLinksFileName[] = "addedlinks.txt";

// The file's lines, in file order and unchanged, or nothing when it cannot be read.
std::optional<std::vector<std::string>> ReadAddedLinks(const std::filesystem::path& program_folder);

// Appends the text that the user typed, followed by CR LF, creating the file when it does not
// exist. Every line break in the text is written as CR LF. False when the file cannot be opened
// or written; the caller keeps the text then.
bool AppendAddedLinks(const std::filesystem::path& program_folder, std::string_view typed_text);

}  // namespace pelterra::sites
