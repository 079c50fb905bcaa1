// The program's own read-only files, for a test or benchmark that starts the main window.
#pragma once

#include <filesystem>

namespace pelterra::test_support {

// Copies the files that the program reads from its folder (the site directory, the help page
// with its style and translations, and the icon) from the built program folder `built` into
// `folder`.
inline void CopyProgramFiles(const std::filesystem::path& built,
                             const std::filesystem::path& folder) {
  for (const char* file : {"aff.txt", "pelterrahelp.html", "pelterrahelp.css", "pelterra.png"}) {
    std::filesystem::copy_file(built / file, folder / file);
  }
  std::filesystem::copy(built / "help", folder / "help", std::filesystem::copy_options::recursive);
}

}  // namespace pelterra::test_support
