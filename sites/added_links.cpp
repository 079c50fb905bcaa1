#include "sites/added_links.h"

#include "sites/web_address.h"
#include "text/encoding.h"
#include "text/file_io.h"
#include "text/lines.h"

namespace pelterra::sites {

Result<std::vector<std::string>> ReadAddedLinks(const std::filesystem::path& folder) {
  const auto bytes = text::ReadWholeFile(folder / kAddedLinksFileName);
  if (!bytes) return bytes.error();
  return text::SplitLines(text::DecodeFileText(*bytes));
}

Status ReadAddedLinks(const std::filesystem::path& folder,
                      std::shared_ptr<text::SharedLines>& links) {
  auto bytes = text::ReadWholeFile(folder / kAddedLinksFileName);
  if (!bytes) return bytes.error();
  std::string file_text = text::DecodeOwnFileText(std::move(*bytes));
  if (!links || !links->AddLinesAfter(file_text)) {
    links = std::make_shared<text::SharedLines>(std::move(file_text));
  }
  return {};
}

Status AppendAddedLinks(const std::filesystem::path& folder, std::string_view typed_text,
                        NewFileReaders readers) {
  // The text box separates lines with LF; text pasted into it may bring CR LF or a lone CR.
  std::string bytes = text::WithCrLfLineBreaks(typed_text) + "\r\n";
  // A file from an older system is Windows-1252 text; the new links join it in its own
  // encoding, so that the file keeps reading as one text.
  const auto path = folder / kAddedLinksFileName;
  if (const auto existing = text::ReadWholeFile(path); existing && !text::IsValidUtf8(*existing)) {
    std::string converted;
    text::ForEachLine(bytes, [&converted](std::string_view link) {
      const auto in_windows_1252 = text::Utf8ToWindows1252(link);
      converted += in_windows_1252 ? *in_windows_1252 : AsciiAddress(link);
      converted += "\r\n";
    });
    bytes = std::move(converted);
  }
  // An installed program's data folder is made when the first link is added.
  if (Status made = text::CreateFolders(folder); !made.ok()) return made;
  return text::AppendToFile(path, bytes, readers == NewFileReaders::kEveryone ? 0644 : 0600);
}

}  // namespace pelterra::sites
