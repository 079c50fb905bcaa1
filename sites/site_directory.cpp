#include "sites/site_directory.h"

#include "sites/cls5.h"
#include "text/file_io.h"
#include "text/lines.h"

namespace pelterra::sites {

std::vector<std::string> DecodeSiteDirectory(std::string_view file_bytes) {
  const Cls5 scrambler;
  std::vector<std::string> entries;
  for (const std::string& line : text::SplitLines(file_bytes)) {
    entries.push_back(kAddressPrefix + scrambler.Sub3(line, DirectoryKey));
  }
  return entries;
}

bool LoadSiteDirectory(const std::filesystem::path& program_folder, SiteTable& site_urls) {
  const auto bytes = text::ReadWholeFile(program_folder / kDirectoryFileName);
  site_urls.ReplaceAll(bytes ? DecodeSiteDirectory(*bytes) : std::vector<std::string>{});
  return bytes.has_value();
}

}  // namespace pelterra::sites
