// Where a download goes: a name of its own in the user's Downloads folder, never over a file that
// is there.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace pelterra::browser {

// The name that a site suggests for a file, made safe for a folder of the user's: only its last
// path part, with control characters and slashes replaced, and "download" for a name that is
// empty, "." or "..". It is cut to leave `reserved` bytes of a file name's 255 free (for the
// ending that the browser adds while it writes): the name before the extension first, the
// extension too when it alone is too long, never inside a UTF-8 character.
std::string SafeDownloadName(std::string_view suggested, std::size_t reserved = 0);

// Makes a new, empty file for a download named `name` in `folder`, with the mode `mode` whatever
// the umask: under `name` itself when neither it nor its partial file (`name` + `partial_suffix`,
// where the download is written meanwhile) exists, otherwise under the first free "stem (1).ext",
// "stem (2).ext"..., each cut so that its partial file's name fits too. It never opens, replaces
// or removes a file that exists. The path made, or the error.
Result<std::filesystem::path> ReserveDownloadFile(const std::filesystem::path& folder,
                                                  std::string_view name,
                                                  std::string_view partial_suffix, mode_t mode);

}  // namespace pelterra::browser
