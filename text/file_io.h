// Whole-file reads and appends, and the folders they go into; every file is opened, used and
// closed within one call.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace pelterra::text {

// The largest file the program reads: its own files are a few kilobytes, a list of a million
// added links less than a hundred megabytes.
inline constexpr std::uintmax_t kMaxReadSize = 256u * 1024 * 1024;

// The file's bytes, or a kIo error that says why not: it cannot be opened or read, it is no
// regular file (a folder, a named pipe, a device, which could keep the program waiting or reading
// for ever), or it holds more than kMaxReadSize bytes. Never waits for a writer.
Result<std::string> ReadWholeFile(const std::filesystem::path& path);

// Success when `path` is a regular file that can be opened for reading, without reading it; the
// same errors as ReadWholeFile otherwise.
Status CheckReadableFile(const std::filesystem::path& path);

// A kIo error whose message is the system's text for `error_number` (errno by default).
Error IoError(int error_number = errno);

// Appends `bytes` to the file in one write on a descriptor opened for appending, then flushes it
// to the disk: two programs that append at the same time each keep their bytes in one piece, and
// what is reported as written survives a power cut. A file that does not exist is made with the
// mode `new_file_mode`, whatever the umask. A kIo error when the file cannot be opened, is no
// regular file, or cannot be written whole or flushed; the bytes of a failed append are then cut
// off again, so that the file is as it was.
Status AppendToFile(const std::filesystem::path& path, std::string_view bytes,
                    mode_t new_file_mode = 0600);

// Makes `folder` and any missing folder above it, each readable and writable by its owner only
// (the user's data is nobody else's), whatever the umask. Success when the folder exists
// afterwards, a kIo error otherwise.
Status CreateFolders(const std::filesystem::path& folder);

}  // namespace pelterra::text
