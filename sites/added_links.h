// The user's added links, "addedlinks.txt" in the user's data folder (beside a portable
// program): one link per line, only ever appended to.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "text/shared_lines.h"

namespace pelterra::sites {

inline constexpr char kAddedLinksFileName[] = "addedlinks.txt";

// The file's lines, in file order and unchanged, or the error when it cannot be read.
Result<std::vector<std::string>> ReadAddedLinks(const std::filesystem::path& folder);

// Reads the file's lines into `links`, the lines read last time (or null). When the file only
// grew since, as it does when links are appended, `links` keeps its lines, sharing their text
// with whoever holds them, and gains the new ones; otherwise it is replaced by a store of its
// own. An error when the file cannot be read; `links` is left as it was then.
Status ReadAddedLinks(const std::filesystem::path& folder,
                      std::shared_ptr<text::SharedLines>& links);

// Who may read an added-links file that an append makes: the user alone, in a data folder of the
// user's own, or everyone, in a portable program folder that others may run. Nobody else may ever
// write it.
enum class NewFileReaders { kOwner, kEveryone };

// Appends the text that the user typed, followed by CR LF, creating the file, and its folder
// with any missing folder above it, when they do not exist. Every line break in the text is
// written as CR LF. The links are written in the encoding that the file is read in: UTF-8, or
// Windows-1252 for a file from an older system, where a link that Windows-1252 cannot hold is
// written in its ASCII form (sites::AsciiAddress), which opens the same address. An error when
// the folder cannot be made or the file cannot be opened or written; the caller keeps the text
// then.
Status AppendAddedLinks(const std::filesystem::path& folder, std::string_view typed_text,
                        NewFileReaders readers = NewFileReaders::kOwner);

}  // namespace pelterra::sites
