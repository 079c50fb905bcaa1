// The site directory "aff.txt": one encoded address per line, without its "http://www.".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "sites/site_table.h"

namespace pelterra::sites {

inline constexpr char kDirectoryFileName[] = "aff.txt";
inline constexpr char kAddressPrefix[] = "http://www.";

// The table entries that a directory file's bytes give: one per line, empty lines included,
// each "http://www." followed by the decoded line. Bytes are kept as they are.
std::vector<std::string> DecodeSiteDirectory(std::string_view file_bytes);

// Replaces the table's entries with those of "aff.txt" in `program_folder`. When the file
// cannot be read the table is left empty and the error returned.
Status LoadSiteDirectory(const std::filesystem::path& program_folder, SiteTable& site_urls);

}  // namespace pelterra::sites
