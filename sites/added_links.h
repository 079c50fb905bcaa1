// The user's added links, "addedlinks.txt": one link per line, only ever appended to.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelterra::sites {

inline constexpr char kAddedLinksFileName[] = "addedlinks.txt";

// The file's lines, in file order and unchanged, or nothing when it cannot be read.
std::optional<std::vector<std::string>> ReadAddedLinks(const std::filesystem::path& program_folder);

}  // namespace pelterra::sites
