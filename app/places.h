// Where Pelterra's files live. A portable program folder (the build's, or one that
// `cmake --install --prefix DIR` laid out) holds an "Info" folder, and everything stays beside
// the program. An installed program (no "Info" beside it, as in /usr/lib/pelterra) reads its own
// files from its folder and keeps the user's items and added links in the user's data folder.
#pragma once

#include <filesystem>
#include <vector>

namespace pelterra::app {

// The folder under the user's data folder ($XDG_DATA_HOME) that an installed program uses.
inline constexpr char kDataFolderName[] = "pelterra";

struct Places {
  // The executable's folder: the site directory, the help page and the icons. Only read.
  std::filesystem::path program_folder;
  // The user's "Info" folder and "addedlinks.txt" are here. It need not exist yet: what is
  // written into it creates it.
  std::filesystem::path data_folder;
  // True when the data folder is the program folder.
  bool portable = true;
};

// Portable when `program_folder` holds an "Info" folder; otherwise installed, with the data
// folder `user_data_folder`/pelterra.
Places LocatePlaces(const std::filesystem::path& program_folder,
                    const std::filesystem::path& user_data_folder);

// Where the program's translations lie: "locale" in the program folder when it holds one (the
// build's, a portable folder); otherwise the system's, share/locale beside the lib/pelterra
// folder of an installed program.
std::filesystem::path LocaleFolder(const std::filesystem::path& program_folder);

// Shows the program's texts in the user's language (the environment's locale) from the
// translations in `locale_folder`; call before any text is made.
void UseUsersLanguage(const std::filesystem::path& locale_folder);

// The data folder and its "Info" folder where they exist but no new file can be made in them
// (a read-only folder, or a file in a folder's place), so that the user learns at start-up
// that items and links cannot be saved. Empty when all is well or nothing exists yet.
std::vector<std::filesystem::path> UnwritableDataFolders(const Places& places);

}  // namespace pelterra::app
