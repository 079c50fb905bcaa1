// Replacing a file's content so that a failure part-way never leaves it truncated or empty.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace pelterra::text {

// Writes `bytes` to a new temporary file in the target's folder, flushes it to disk and renames
// it over `target`, then flushes the folder. On any failure the temporary file is removed and
// the target keeps its old content (or stays absent). A replaced file keeps its permissions; a
// new one is readable and writable by its owner only. Temporary files that an interrupted write
// left in the folder earlier are removed. A kIo error with the system's text on
// failure.
Status WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace pelterra::text
