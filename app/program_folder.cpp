/*
 * Finds the program's folder through the /proc/self/exe link, or uses the current folder when that
 * cannot be read.
 */
#include "app/program_folder.h"

namespace pelterra::app {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path();
  return executable.parent_path();
}

}  // namespace pelterra::app
