// Whole-file reads and appends, and the folders they go into; every file is opened, used and
// closed within one call.
#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace pelterra::text {

// The file's bytes, or a kIo error when it cannot be opened or read.
Result<std::string> ReadWholeFile(const std::filesystem::path& path);

// A kIo error whose message is the system's text for `error_number` (errno by default).
Error IoError(int error_number = errno);

// Appends `bytes` to the file, creating it when it does not exist, in one write on a descriptor
// opened for appending, then flushes it to the disk: two programs that append at the same time
// each keep their bytes in one piece, and what is reported as written survives a power cut. A
// kIo error when the file cannot be opened, written whole or flushed; the bytes of a failed
// append are then cut off again, so that the file is as it was.
Status AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// Makes `folder` and any missing folder above it, each readable and writable by its owner only
// (the user's data is nobody else's). Success when the folder exists afterwards, a kIo error
// otherwise.
Status CreateFolders(const std::filesystem::path& folder);

}  // namespace pelterra::text
