// The program's own folder: where the running executable lies, beside its data files.
#pragma once

#include <filesystem>

namespace pelterra::app {

std::filesystem::path ProgramFolder();

}  // namespace pelterra::app
