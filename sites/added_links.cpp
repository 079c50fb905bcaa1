#include "sites/added_links.h"

#include "text/encoding.h"
#include "text/file_io.h"
#include "text/lines.h"

namespace pelterra::sites {

std::optional<std::vector<std::string>> ReadAddedLinks(
    const std::filesystem::path& program_folder) {
  const auto bytes = text::ReadWholeFile(program_folder / kAddedLinksFileName);
  if (!bytes) return std::nullopt;
  return text::SplitLines(text::DecodeFileText(*bytes));
}

}  // namespace pelterra::sites
