#include "sites/site_directory.h"

#include "sites/directory_cipher.h"
#include "text/file_io.h"
#include "text/lines.h"

namespace pelterra::sites {

std::vector<std::string> DecodeSiteDirectory(std::string_view file_bytes) {
  const DirectoryCipher scrambler;
  std::vector<std::string> entries;
  for (const std::string& line : text::SplitLines(file_bytes)) {
    entries.push_back(kAddressPrefix + scrambler.Decode(line, kDirectoryKey));
  }
  return entries;
}

Status LoadSiteDirectory(const std::filesystem::path& program_folder, SiteTable& site_urls) {
  auto bytes = text::ReadWholeFile(program_folder / kDirectoryFileName);
  if (!bytes) {
    site_urls.ReplaceAll({});
    return bytes.error();
  }
  site_urls.ReplaceAll(DecodeSiteDirectory(*bytes));
  return {};
}

}  // namespace pelterra::sites
